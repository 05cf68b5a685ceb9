#include "protocol/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::wire {
namespace {

TEST(Utf8, IllFormedSequencesAreReplacedOnePerMaximalPart)
{
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string text;
        std::string replaced;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x8E\xB2", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"}, // U+10FFFF, the last code point
        {"a\xFF"
         "b",
         "a" + R + "b"},
        {"\x80\x80", R + R}, // stray continuation bytes
        {"a\xC3", "a" + R}, // cut short at the end
        {"\xE2\x82"
         "x",
         R + "x"}, // cut short before another character
        {"\xC0\xAF", R + R}, // overlong '/'
        {"\xE0\x80\xAF", R + R + R}, // overlong, second byte out of range
        {"\xED\xA0\x80", R + R + R}, // a surrogate
        {"\xF4\x90\x80\x80", R + R + R + R}, // past U+10FFFF
        {"\xF0\x9F\x8E", R}, // three of four bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(ReplaceInvalidUtf8(c.text), c.replaced);
        EXPECT_EQ(IsValidUtf8(c.text), c.text == c.replaced);
        EXPECT_TRUE(IsValidUtf8(ReplaceInvalidUtf8(c.text)));
    }
}

} // namespace
} // namespace quadlo::wire
