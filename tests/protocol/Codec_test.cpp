/*
 * Checks the rules the JSON codec applies whatever the record: defaults, unknown keys, type and
 * range errors, floats, broken UTF-8 and exchange with nlohmann documents. Decode returns a value
 * and an error text together, and Ok tells whether the value counts; after a failure the value is
 * a default record. GameInfo serves for nesting, lists and integers, PubSubEvent for floats and
 * strings. Errors start with the path to the offending field, or with "body" when the top level
 * has the wrong type.
 */
#include "protocol/Codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/Account.h"
#include "protocol/Game.h"
#include "protocol/PubSub.h"

namespace quadlo::wire {
namespace {

TEST(Codec, MissingAndNullKeysLeaveZeroValues)
{
    // A null is treated like an absent key, for an object and for a list alike. Inside gameover
    // only "over" is given, so its other members keep their defaults as well.
    auto decoded = Decode<GameInfo>(R"({"gameid":"g","player_a":null,"moves":null,"gameover":{"over":true}})");
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    GameInfo expected;
    expected.gameid = "g";
    expected.gameover.over = true;
    EXPECT_EQ(decoded.value, expected);

    auto empty = Decode<GameInfo>("{}");
    ASSERT_TRUE(empty.Ok());
    EXPECT_EQ(empty.value, GameInfo{});
}

TEST(Codec, UnknownKeysAreIgnoredAtEveryLevel)
{
    // Unknown keys appear at the top, inside a list element and inside a nested object. The one at
    // the top holds nested data itself, which has to be skipped whole.
    auto decoded =
        Decode<GameInfo>(R"({"extra":[1,{"a":2}],"moves":[{"p":1,"c":4,"when":5}],"player_b":{"id":"b","rank":"x"}})");
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.value.moves, (std::vector<GameMove>{{1, 4}}));
    EXPECT_EQ(decoded.value.player_b.id, "b");
}

TEST(Codec, BadInputGivesAnErrorNamingWhereAndWhat)
{
    struct Case {
        const char* text;
        const char* error; // expected start of the message
    };
    // The two large integers probe different limits: 4294967296 is 2^32 and too big for a 32-bit
    // field, while 18446744073709551615 is 2^64-1, which fits an unsigned 64-bit number but not
    // the signed moveTime. The fraction 2.5 is refused rather than cut to 2.
    const Case cases[] = {
        {R"({"gameid":5})", "gameid: expected a string, got number"},
        {R"({"moveCount":"3"})", "moveCount: expected an integer, got string"},
        {R"({"moveCount":2.5})", "moveCount: expected an integer, got number"},
        {R"({"moveCount":4294967296})", "moveCount: integer out of range"},
        {R"({"moveTime":18446744073709551615})", "moveTime: integer out of range"},
        {R"({"gameover":{"over":1}})", "gameover.over: expected true or false, got number"},
        {R"({"gameover":{"combo":{"origin":{"x":"1"}}}})", "gameover.combo.origin.x: expected an integer"},
        {R"({"moves":{"p":1}})", "moves: expected an array, got object"},
        {R"({"moves":[{"p":0,"c":1},7]})", "moves[1]: expected an object, got number"},
        {R"({"player_a":"a"})", "player_a: expected an object, got string"},
        {R"([1,2])", "body: expected an object, got array"},
        {R"("text")", "body: expected an object, got string"},
        {R"({"gameid":"g")", "invalid JSON: "},
        {"", "invalid JSON: "},
        {"<html>502 Bad Gateway</html>", "invalid JSON: "},
    };
    for (const auto& c : cases) {
        auto decoded = Decode<GameInfo>(c.text);
        EXPECT_FALSE(decoded.Ok()) << c.text;
        // Only the start of the message is compared, since the text after "invalid JSON: " comes
        // from the parser.
        EXPECT_EQ(decoded.error.rfind(c.error, 0), 0u) << c.text << " gave: " << decoded.error;
        EXPECT_EQ(decoded.value, GameInfo{}) << "a failed decode must not leave half a record";
    }
}

TEST(Codec, IntegersAtTheEdgesOfTheirRangeDecode)
{
    // These are the lowest and highest values of the 32-bit and 64-bit signed types, so a range
    // check that is off by one would refuse them.
    auto decoded = Decode<GameInfo>(
        R"({"moveCount":-2147483648,"stageId":2147483647,"moveTime":9223372036854775807,"startTime":-9223372036854775808})");
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.value.moveCount, INT32_MIN);
    EXPECT_EQ(decoded.value.stageId, INT32_MAX);
    EXPECT_EQ(decoded.value.moveTime, INT64_MAX);
    EXPECT_EQ(decoded.value.startTime, INT64_MIN);
}

TEST(Codec, FloatsAreWrittenAsTheirShortestDecimalAndReadFromAnyNumber)
{
    // Widened to a double, 0.1f would print as 0.10000000149011612, so the shortest form has to be
    // worked out for the float itself. A whole value keeps its ".0", yet a plain integer such as 7
    // is accepted when reading.
    EXPECT_EQ(Encode(PubSubEvent{3, 0.1f, ""}), R"({"msgType":3,"paramFloat":0.1,"userId":""})");
    EXPECT_EQ(Encode(PubSubEvent{3, 5.0f, ""}), R"({"msgType":3,"paramFloat":5.0,"userId":""})");
    auto decoded = Decode<PubSubEvent>(R"({"paramFloat":7})");
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.value.paramFloat, 7.0f);
}

TEST(Codec, NumbersBeyondAFloatAreRefused)
{
    struct Case {
        const char* text;
        const char* error; // expected start of the message; empty when it decodes
    };
    // The largest float is about 3.40282347e38, so 3.4028234e38 just fits and 3.5e38 does not.
    // 1e300 is still a valid double and fails only at the field, with its path named. 1e400
    // overflows a double too, so the parser refuses it before a field is reached.
    const Case cases[] = {
        {R"({"paramFloat":3.4028234e38})", ""},
        {R"({"paramFloat":-3.4028234e38})", ""},
        {R"({"paramFloat":1e-50})", ""}, // too small to tell from zero, but a float all the same
        {R"({"paramFloat":3.5e38})", "paramFloat: number out of range"},
        {R"({"paramFloat":-1e39})", "paramFloat: number out of range"},
        {R"({"paramFloat":1e300})", "paramFloat: number out of range"},
        {R"({"paramFloat":1e400})", "invalid JSON: "}, // beyond a double too
        {R"({"paramFloat":-1e400})", "invalid JSON: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto decoded = Decode<PubSubEvent>(c.text);
        EXPECT_EQ(decoded.error.rfind(c.error, 0), 0u) << decoded.error;
        // An empty expected text matches as a prefix of any message, so for the accepted cases it
        // is this line that proves success.
        EXPECT_EQ(decoded.Ok(), *c.error == 0);
    }
    auto profile = Decode<Profile>(R"({"info":{"timePerMoveAvg":1e300}})");
    EXPECT_EQ(profile.error, "info.timePerMoveAvg: number out of range");
}

TEST(Codec, TextThatIsNotUtf8IsEncodedWithReplacementCharacters)
{
    // The samples are a byte that never occurs in UTF-8, a two-byte sequence cut short, an encoded
    // surrogate and a three-byte sequence cut short. The first literal is split because a hex
    // escape would take the following b as another digit.
    const std::string broken[] = {"a\xff"
                                  "b",
                                  "a\xc3", "\xed\xa0\x80", "ok\xe2\x82"};
    for (const auto& text : broken) {
        SCOPED_TRACE(text);
        std::string encoded;
        ASSERT_NO_THROW(encoded = Encode(PubSubEvent{0, 0, text}));
        auto decoded = Decode<PubSubEvent>(encoded);
        ASSERT_TRUE(decoded.Ok()) << decoded.error;
        // EF BF BD is U+FFFD, the replacement character, in UTF-8.
        EXPECT_NE(decoded.value.userId.find("\xEF\xBF\xBD"), std::string::npos) << decoded.value.userId;
        EXPECT_EQ(decoded.value.userId.find("\xff"), std::string::npos);

        nlohmann::json plain;
        // The inner parentheses keep the commas of the braced list inside one macro argument.
        ASSERT_NO_THROW((plain = PubSubEvent{0, 0, text}));
        // A strict dump throws on ill-formed UTF-8, so the replacement must already have happened
        // when the record was converted.
        EXPECT_NO_THROW(plain.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict));
    }
    EXPECT_EQ(Encode(PubSubEvent{0, 0, "Zo\xc3\xab \xf0\x9f\x8e\xb2"}),
              "{\"msgType\":0,\"paramFloat\":0.0,\"userId\":\"Zo\xc3\xab \xf0\x9f\x8e\xb2\"}")
        << "valid text passes unchanged";
}

TEST(Codec, RecordsEmbedInNlohmannDocumentsBothWays)
{
    GameMove move{1, 5};
    // nlohmann::json sorts its keys, which puts c before p here; the Json type below keeps the
    // wire order.
    nlohmann::json plain = move;
    EXPECT_EQ(plain.dump(), R"({"c":5,"p":1})");
    EXPECT_EQ(plain.get<GameMove>(), move);

    Json ordered = {{"moves", std::vector<GameMove>{move}}};
    EXPECT_EQ(ordered.dump(), R"({"moves":[{"p":1,"c":5}]})");
    EXPECT_THROW(nlohmann::json({{"p", "x"}}).get<GameMove>(), std::invalid_argument);
}

} // namespace
} // namespace quadlo::wire
