// The shared library as the client loads it: by path with dlopen, through the C entry points.
#include <dlfcn.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <string>

#include "rules/quadlologic.h"

namespace {

// Loads the library once for the suite and shares the handle and entry points through static
// members, which have to be static because SetUpTestSuite is.
class LogicLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // RTLD_NOW resolves the library's symbols at once, so an unresolved function fails here
        // and not in the middle of a test. RTLD_LOCAL keeps its symbols out of later lookups.
        _handle = dlopen(QUADLO_LOGIC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(_handle, nullptr) << dlerror();
        // The header supplies only the type: decltype does not evaluate its operand, so the test
        // needs no link-time reference to the function.
        _putHeight = reinterpret_cast<decltype(&put_height)>(dlsym(_handle, "put_height"));
        _getAiMove = reinterpret_cast<decltype(&get_ai_move)>(dlsym(_handle, "get_ai_move"));
        _isOver = reinterpret_cast<decltype(&is_over)>(dlsym(_handle, "is_over"));
        _getTime = reinterpret_cast<decltype(&get_time)>(dlsym(_handle, "get_time"));
        ASSERT_TRUE(_putHeight && _getAiMove && _isOver && _getTime);
    }

    // The library hands over ownership of the text, which is released with free. Parsing copies
    // what it needs, so the JSON value outlives the buffer.
    static nlohmann::json IsOver(const char* data)
    {
        char* text = _isOver(data);
        EXPECT_NE(text, nullptr);
        const auto json = nlohmann::json::parse(text);
        std::free(text);
        return json;
    }

    static inline void* _handle = nullptr;
    static inline decltype(&put_height) _putHeight = nullptr;
    static inline decltype(&get_ai_move) _getAiMove = nullptr;
    static inline decltype(&is_over) _isOver = nullptr;
    static inline decltype(&get_time) _getTime = nullptr;
};

// Takes the moves as JSON objects separated by commas, without the brackets. Nothing is checked,
// which lets the tests build invalid fields too. Width comes before height here, unlike in the
// text.
std::string Field(const std::string& moves, int width = 7, int height = 6, bool wrap = false)
{
    return R"({"field":{"height":)" + std::to_string(height) + R"(,"width":)" + std::to_string(width) + R"(,"wrap":)" +
        (wrap ? "true" : "false") + R"(},"moves":[)" + moves + "]}";
}

TEST_F(LogicLibrary, PutHeightAnswersHeightsAndCodes)
{
    // Three columns of height 2: column 0 is empty, column 1 is full and column 2 holds one cube,
    // so the answers are 0, the full code and 1.
    const std::string data = Field(R"({"player":0,"column":1},{"player":0,"column":1},{"player":1,"column":2})", 3, 2);
    struct Case {
        int column;
        int answer;
    };
    for (const Case c :
         {Case{0, 0}, Case{1, QUADLO_COLUMN_FULL}, Case{2, 1}, Case{3, QUADLO_NO_COLUMN}, Case{-1, QUADLO_NO_COLUMN}}) {
        EXPECT_EQ(_putHeight(c.column, data.c_str()), c.answer) << c.column;
    }
}

// The column and player arguments are valid in each call, so the field alone explains the answer.
// The list runs from broken text through refused moves and sizes to two mebibytes of open
// brackets.
TEST_F(LogicLibrary, BadFieldStatesGetTheDocumentedAnswers)
{
    const std::string bad[] = {
        "",
        "{",
        "not json",
        Field(R"({"player":2,"column":1})"),
        Field(R"({"player":0,"column":7})"),
        Field(R"({"player":0,"column":0},{"player":0,"column":0})", 1, 1),
        Field("", 0, 6),
        Field("", 7, 0),
        Field("", 17, 6),
        Field("", 7, 16),
        std::string(2 << 20, '['),
    };
    for (const std::string& data : bad) {
        const std::string shown = data.substr(0, 80);
        EXPECT_EQ(_putHeight(0, data.c_str()), QUADLO_BAD_FIELD) << shown;
        EXPECT_EQ(_getAiMove(0, 1, data.c_str()), QUADLO_BAD_FIELD) << shown;
        // Unlike the integer functions, is_over still answers with a complete verdict, that of a
        // running game, and adds the error text.
        const auto info = IsOver(data.c_str());
        EXPECT_EQ(info["over"], false) << shown;
        EXPECT_EQ(info["winner"], -1) << shown;
        EXPECT_TRUE(info["error"].is_string()) << shown;
        EXPECT_EQ(info["combo"]["length"], 0) << shown;
    }
    EXPECT_EQ(_putHeight(0, nullptr), QUADLO_BAD_FIELD);
    EXPECT_EQ(_getAiMove(0, 1, nullptr), QUADLO_BAD_FIELD);
    EXPECT_TRUE(IsOver(nullptr)["error"].is_string());
}

TEST_F(LogicLibrary, IsOverReportsTheLineAcrossTheSeam)
{
    // A on 6, 7, 0, 1 of an eight-column ring, B stacked on top, one player moving twice in a row
    const std::string data =
        Field(R"({"player":0,"column":6},{"player":1,"column":6},{"player":0,"column":7},{"player":1,"column":7},)"
              R"({"player":0,"column":0},{"player":0,"column":1},{"player":1,"column":1})",
              8, 6, true);
    const auto info = IsOver(data.c_str());
    EXPECT_EQ(
        info,
        nlohmann::json::parse(
            R"({"winner":0,"over":true,"full":false,"draw":false,"combo":{"origin":{"x":6,"y":0},"length":4,"direction":1}})"));
    // The same four cubes without the ring form no line. The missing error key tells this valid,
    // unfinished game from a refused field.
    const auto flat = IsOver(
        Field(R"({"player":0,"column":6},{"player":0,"column":7},{"player":0,"column":0},{"player":0,"column":1})", 8)
            .c_str());
    EXPECT_EQ(flat["over"], false);
    EXPECT_FALSE(flat.contains("error"));
}

// The numbers must be 0 and 1 in either order; equal ones and values outside that range are
// refused even though the field is valid.
TEST_F(LogicLibrary, GetAiMoveNeedsOneOfEachPlayer)
{
    const std::string data = Field("");
    EXPECT_EQ(_getAiMove(0, 0, data.c_str()), QUADLO_BAD_PLAYER);
    EXPECT_EQ(_getAiMove(2, 1, data.c_str()), QUADLO_BAD_PLAYER);
    EXPECT_EQ(_getAiMove(-1, 0, data.c_str()), QUADLO_BAD_PLAYER);
    // The players are fine here, but the single cell is taken, so there is no column left to
    // choose.
    EXPECT_EQ(_getAiMove(1, 0, Field(R"({"player":0,"column":0})", 1, 1).c_str()), QUADLO_COLUMN_FULL);
}

TEST_F(LogicLibrary, GetAiMoveWinsWhenItCan)
{
    // Player 1, the first argument and so the one to move, has three cubes in column 0; a fourth
    // there wins at once.
    const std::string data = Field(
        R"({"player":1,"column":0},{"player":1,"column":0},{"player":1,"column":0},{"player":0,"column":3},{"player":0,"column":4})");
    EXPECT_EQ(_getAiMove(1, 0, data.c_str()), 0);
}

// The value has to lie between two readings of the system clock. Equality is allowed, as readings
// may fall on the same tick.
TEST_F(LogicLibrary, GetTimeIsTheWallClockInNanoseconds)
{
    using namespace std::chrono;
    const auto before = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    const std::int64_t now = _getTime();
    const auto after = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

} // namespace
