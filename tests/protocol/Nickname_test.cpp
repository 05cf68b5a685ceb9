#include "protocol/Nickname.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quadlo::wire {
namespace {

std::string Repeat(const std::string& part, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

TEST(Nickname, ThreeToTwentyCodePointsThatShowAndNoControlCharactersAreKeptTrimmed)
{
    const struct {
        std::string typed;
        std::optional<std::string> kept;
    } cases[] = {
        {"ab", std::nullopt},
        {"  ab \t", std::nullopt},
        {"abc", "abc"},
        {" \tabc\n ", "abc"},
        {Repeat("x", 20), Repeat("x", 20)},
        {"  " + Repeat("x", 20) + "  ", Repeat("x", 20)},
        {Repeat("x", 21), std::nullopt},
        // Code points, not bytes: two-, three- and four-byte letters.
        {"ÄÖ", std::nullopt},
        {"ÄÖÜ", "ÄÖÜ"},
        {"日本語", "日本語"},
        {Repeat("ß", 20), Repeat("ß", 20)},
        {Repeat("語", 21), std::nullopt},
        {Repeat("\xF0\x9F\x8E\xB2", 3), Repeat("\xF0\x9F\x8E\xB2", 3)},
        {"a b", "a b"},
        // White space is trimmed only around the name; inside, a tab or a line break is a control.
        {"tab\tinside", std::nullopt},
        {"two\nlines", std::nullopt},
        {"bell\x07", std::nullopt},
        {"del\x7F"
         "ete",
         std::nullopt},
        {"c1\xC2\x85next", std::nullopt},
        {"line\xE2\x80\xA8sep", std::nullopt},
        {"", std::nullopt},
        {"   \t\n", std::nullopt},
        // Ill-formed UTF-8: a stray continuation byte, a cut sequence, an overlong form, a surrogate.
        {"ab\x80"
         "cd",
         std::nullopt},
        {"abc\xE6\x97", std::nullopt},
        {"\xC0\xAF"
         "abc",
         std::nullopt},
        {"ab\xED\xA0\x80"
         "c",
         std::nullopt},
        {"\xff\xfe\xfd", std::nullopt},
        // A name must show: three characters that draw nothing (zero-width spaces, byte-order
        // marks, a Hangul filler) or one letter under a pile of accents is no name.
        {Repeat("\u200B", 3), std::nullopt},
        {Repeat("\uFEFF", 4), std::nullopt},
        {Repeat("\u3164", 3), std::nullopt},
        {"a" + Repeat("\u0301", 19), std::nullopt},
        {"ab\u200Bc", "ab\u200Bc"},
        {"e\u0301te\u0301", "e\u0301te\u0301"},
        {Repeat("\xF0\x9F\x91\xA9\u200D\xF0\x9F\x9A\x80", 2) + "x",
         Repeat("\xF0\x9F\x91\xA9\u200D\xF0\x9F\x9A\x80", 2) + "x"},
        // Marks that turn the text's direction would reorder what other players read after it.
        {"\u202Eabc", std::nullopt},
        {"abc\u2066d", std::nullopt},
        {"ab\u200Fc", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanNickname(c.typed), c.kept) << "'" << c.typed << "'";
}

} // namespace
} // namespace quadlo::wire
