/*
 * Checks the JSON reader and writer for field states: which texts are accepted, what they mean,
 * and which reason a refusal gives. ParseFieldState yields a state or an error text, and the tests
 * look at one or the other after testing the result as a bool. One test uses a general JSON
 * library as a second opinion, and the last one follows a text all the way to a board, where
 * errors of the text and errors of the moves meet in one result type.
 */
#include "rules/FieldState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quadlo::rules {
namespace {

// The key order and the lack of spaces matter here, because the text is compared byte for byte
// with the output of FieldStateJson.
constexpr const char* Compact =
    R"({"field":{"height":6,"width":7,"wrap":false},"moves":[{"player":0,"column":3},{"player":1,"column":3},{"player":1,"column":0}]})";

TEST(FieldState, ReadsTheCompactForm)
{
    const FieldStateResult parsed = ParseFieldState(Compact);
    ASSERT_TRUE(parsed) << parsed.error;
    // Shape takes columns before height, the reverse of the JSON order, so width 7 and height 6
    // become {7, 6, false}. The repeated player 1 is kept as given.
    EXPECT_EQ(*parsed.state, (FieldState{{7, 6, false}, {{0, 3}, {1, 3}, {1, 0}}}));
    EXPECT_EQ(FieldStateJson(*parsed.state), Compact);
}

TEST(FieldState, AcceptsAnyValidJsonOfTheSameMeaning)
{
    const char* texts[] = {
        " {\n \"moves\" : [ { \"column\" : 3 , \"player\" : 0 } ] "
        ",\t\"field\":{\"wrap\":true,\"width\":8,\"height\":6}}\r\n",
        R"({"field":{"height":6,"width":8,"wrap":true,"x":[1,{"y":null}]},"moves":[{"player":0,"column":3,"t":1.5e3}],"v":"\u00e9\"\\"})",
        R"({"fi\u0065ld":{"height":6,"width":8,"wrap":true},"moves":[{"player":0,"column":3}]})",
        R"({"field":{"height":6,"width":8,"wrap":true},"moves":[{"player":-0,"column":3}]})",
    };
    for (const char* text : texts) {
        const FieldStateResult parsed = ParseFieldState(text);
        ASSERT_TRUE(parsed) << text << ": " << parsed.error;
        EXPECT_EQ(*parsed.state, (FieldState{{8, 6, true}, {{0, 3}}})) << text;
    }
}

// Without the keys, the field is not a ring and the move list is empty; height and width have no
// such default.
TEST(FieldState, WrapAndMovesMayBeLeftOut)
{
    const FieldStateResult parsed = ParseFieldState(R"({"field":{"height":2,"width":3}})");
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_EQ(*parsed.state, (FieldState{{3, 2, false}, {}}));
}

// Each reason is matched as a substring, so the wording around it may change, but the path to the
// culprit, such as moves[1].player, has to stay.
TEST(FieldState, RefusesBadInputWithAReason)
{
    struct Case {
        std::string text;
        const char* reason; // a part of the message
    };
    // The brackets balance, so this is valid JSON and only its depth of 100 arrays can be the
    // reason for refusing it.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // Number cases separate form from range: 6.0 is refused because it is not written as an
    // integer, 17 because the width ends at 16, and the twenty-digit number because it does not
    // fit. A trailing comma in the moves is reported as moves[1], the item that should have
    // followed. The last text is well formed apart from its length, as its string alone has
    // MaxFieldStateBytes characters.
    const Case cases[] = {
        {"", "not a JSON object"},
        {"null", "not a JSON object"},
        {"[]", "not a JSON object"},
        {"{", "malformed"},
        {R"({"field":{"height":6,"width":7}} x)", "after the end"},
        {R"({"field":{"height":6,"width":7},})", "malformed"},
        {R"({"field":{"height":6,"width":7}, "moves":[{"player":0,"column":1},]})", "moves[1]"},
        {R"({'field':{}})", "malformed"},
        {R"({"field":{"height":6,"width":7},"a":tru})", "malformed"},
        {R"({"field":{"height":6,"width":7},"a":01})", "malformed"},
        {R"({"field":{"height":6,"width":7},"a":"tab	in string"})", "malformed"},
        {R"({"field":{"height":6,"width":7},"a":"\x"})", "malformed"},
        {R"({"field":{"height":6,"width":7},"a":"\u12G4"})", "malformed"},
        {R"({"field":{"height":6,"width":7},"a":)" + deep + "}", "nested too deeply"},
        {R"({"moves":[]})", "missing \"field\""},
        {R"({"field":{"width":7}})", "missing field.height"},
        {R"({"field":{"height":6}})", "missing field.width"},
        {R"({"field":[6,7]})", "\"field\" must be an object"},
        {R"({"field":{"height":"6","width":7}})", "field.height must be an integer"},
        {R"({"field":{"height":6.0,"width":7}})", "field.height must be an integer"},
        {R"({"field":{"height":6,"width":7,"wrap":1}})", "field.wrap must be true or false"},
        {R"({"field":{"height":6,"width":0}})", "field.width 0 is outside"},
        {R"({"field":{"height":0,"width":7}})", "field.height 0 is outside"},
        {R"({"field":{"height":6,"width":17}})", "field.width 17 is outside"},
        {R"({"field":{"height":16,"width":7}})", "field.height 16 is outside"},
        {R"({"field":{"height":6,"width":-7}})", "field.width -7 is outside"},
        {R"({"field":{"height":6,"width":99999999999999999999}})", "out of range"},
        {R"({"field":{"height":6,"width":7},"field":{"height":6,"width":7}})", "duplicate key \"field\""},
        {R"({"field":{"height":6,"width":7,"width":7}})", "duplicate key field.width"},
        {R"({"field":{"height":6,"width":7},"moves":{}})", "\"moves\" must be an array"},
        {R"({"field":{"height":6,"width":7},"moves":[3]})", "moves[0] must be an object"},
        {R"({"field":{"height":6,"width":7},"moves":[{"column":3}]})", "moves[0] has no player"},
        {R"({"field":{"height":6,"width":7},"moves":[{"player":1}]})", "moves[0] has no column"},
        {R"({"field":{"height":6,"width":7},"moves":[{"player":0,"column":1},{"player":2,"column":1}]})",
         "moves[1].player 2 is not 0 or 1"},
        {R"({"field":{"height":6,"width":7},"moves":[{"player":-1,"column":1}]})", "moves[0].player -1"},
        {R"({"field":{"height":6,"width":7},"moves":[{"player":true,"column":1}]})", "must be an integer"},
        {std::string(R"({"field":{"height":6,"width":7},"a":")") + std::string(MaxFieldStateBytes, 'x') + "\"}",
         "longer than"},
    };
    for (const Case& c : cases) {
        const FieldStateResult parsed = ParseFieldState(c.text);
        EXPECT_FALSE(parsed) << c.text.substr(0, 200);
        // The text is cut to 200 characters so that a failure of the oversized case does not flood
        // the log.
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.text.substr(0, 200) << " -> " << parsed.error;
    }
}

// The closing brace of the object is the last character of Compact, so every shorter prefix, the
// empty one included, is an incomplete object.
TEST(FieldState, EveryTruncationIsRefused)
{
    const std::string text = Compact;
    for (std::size_t n = 0; n < text.size(); ++n) {
        EXPECT_FALSE(ParseFieldState(text.substr(0, n))) << n;
    }
}

TEST(FieldState, AgreesWithAGeneralJsonReader)
{
    // texts that a general reader takes: the meaning read must be the same
    const char* texts[] = {
        Compact,
        R"({"field":{"height":15,"width":16,"wrap":true},"moves":[{"player":1,"column":15}],"extra":{"a":[1,2,{"b":-3.5E-2}]}})",
        R"({"moves":[],"field":{"width":1,"height":1}})",
        R"(  {"field":{"height":1e0,"width":7}})",
        R"({"field":{"height":6,"width":7},"moves":[{"player":0,"column":2e0}]})",
    };
    for (const char* text : texts) {
        // The arguments mean no callback and no exceptions: a syntax error gives a discarded
        // value, which the next line rules out.
        const auto general = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(general.is_discarded()) << text;
        const FieldStateResult parsed = ParseFieldState(text);
        const auto& field = general["field"];
        // The general reader stores 1e0 and 2e0 as floating point, so these flags are false for
        // such texts and the parser is expected to refuse them, though the JSON itself is valid.
        const bool integers = field["width"].is_number_integer() && field["height"].is_number_integer();
        bool moveIntegers = true;
        // The third text has an empty move list, and a text without the key would also be fine;
        // the flag then stays true.
        if (general.contains("moves")) {
            for (const auto& m : general["moves"])
                moveIntegers &= m["player"].is_number_integer() && m["column"].is_number_integer();
        }
        ASSERT_EQ(static_cast<bool>(parsed), integers && moveIntegers) << text << ": " << parsed.error;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed.state->shape.columns, field["width"].get<int>());
        EXPECT_EQ(parsed.state->shape.height, field["height"].get<int>());
        // The defaults given to value, false here and an empty array below, mirror what the parser
        // assumes for keys left out.
        EXPECT_EQ(parsed.state->shape.ring, field.value("wrap", false));
        ASSERT_EQ(parsed.state->moves.size(), general.value("moves", nlohmann::json::array()).size());
        for (std::size_t i = 0; i < parsed.state->moves.size(); ++i) {
            EXPECT_EQ(parsed.state->moves[i].player, general["moves"][i]["player"].get<int>());
            EXPECT_EQ(parsed.state->moves[i].column, general["moves"][i]["column"].get<int>());
        }
    }
}

// A move that the board refuses keeps the board's own error code and index: the second cube in a
// column of height 1 is ColumnFull at index 1. A text that cannot be read gives BadFieldState,
// with the parser's reason in the message.
TEST(FieldState, BoardFromFieldStateNamesTheBadMove)
{
    const BoardResult full = BoardFromFieldState(
        R"({"field":{"height":1,"width":2,"wrap":false},"moves":[{"player":0,"column":1},{"player":1,"column":1}]})");
    EXPECT_FALSE(full);
    EXPECT_EQ(full.error, PlayError::ColumnFull);
    EXPECT_EQ(full.moveIndex, 1);
    const BoardResult missing =
        BoardFromFieldState(R"({"field":{"height":1,"width":2},"moves":[{"player":0,"column":2}]})");
    // With width 2 the columns are 0 and 1, so column 2 is the first one outside.
    EXPECT_EQ(missing.error, PlayError::NoColumn);
    const BoardResult malformed = BoardFromFieldState("{\"field\"");
    EXPECT_EQ(malformed.error, PlayError::BadFieldState);
    EXPECT_NE(malformed.message.find("malformed"), std::string::npos);
}

} // namespace
} // namespace quadlo::rules
