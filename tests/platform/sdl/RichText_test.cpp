/*
 * Feeds label markup to ParseRichText and checks the runs that come back: where the text is cut,
 * which style each run carries, and which tags stay in the text as written. Texts reduces the runs
 * to one string so that the cuts can be compared apart from the styles. No window or font is
 * involved.
 */
#include "platform/sdl/RichText.h"

#include <gtest/gtest.h>

namespace quadlo::platform {
namespace {

const glm::vec4 White{1.0f};

// The brackets make the cuts and any kept spaces visible, as in "[4][ left]"; no runs give an
// empty string.
std::string Texts(const std::vector<TextRun>& runs)
{
    std::string out;
    for (const auto& run : runs)
        out += "[" + run.text + "]";
    return out;
}

TEST(RichText, SplitsTextIntoRunsByTheLabelsMarkup)
{
    struct Case {
        const char* text;
        const char* runs;
    };
    // A br tag and a newline in the text both end the current run and become a run of their own.
    const Case cases[] = {
        {"plain", "[plain]"},
        {"<b>4</b> left", "[4][ left]"},
        {"You win!<br><size=60>Your opponent left.</size>", "[You win!][\n][Your opponent left.]"},
        {"a\nb", "[a][\n][b]"},
        {"<color=#ff0000>red</color><color=yellow>!</color>", "[red][!]"},
        // Unknown, unclosed or malformed tags and stray closers stay text.
        {"<blink>x</blink>", "[<blink>x</blink>]"},
        {"1 < 2 and <b", "[1 < 2 and <b]"},
        {"<color=#zz>x</color>", "[<color=#zz>x</color>]"},
        {"</b>x", "[</b>x]"},
        {"<size=-3>x</size>", "[<size=-3>x</size>]"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(ParseRichText(c.text, 40.0f, White)), c.runs) << c.text;
}

TEST(RichText, TagsNestAndEachCloseRestoresTheStyleBeforeIt)
{
    // The six runs are a to f in order. The size of 50% applies to the 40 in force, giving 20 for
    // d, and its closing tag brings e back to 40 while the colour and bold around it stay.
    const auto runs =
        ParseRichText("a<b>b<color=#00ff0080>c<size=50%>d</size>e</color></b><u><s>f</s></u>", 40.0f, White);
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold);
    // The last two hex digits are the alpha: 80 is 128, so 128 / 255.
    EXPECT_EQ(runs[2].color, glm::vec4(0.0f, 1.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_TRUE(runs[2].bold);
    EXPECT_FLOAT_EQ(runs[3].size, 20.0f);
    EXPECT_EQ(runs[4].color, runs[2].color);
    EXPECT_FLOAT_EQ(runs[4].size, 40.0f);
    EXPECT_TRUE(runs[5].underline && runs[5].strike && !runs[5].bold);
    EXPECT_EQ(runs[5].color, White);
}

TEST(RichText, WithoutRichTextTheMarkupIsShownAsWritten)
{
    EXPECT_EQ(Texts(ParseRichText("<b>x</b>", 40.0f, White, false)), "[<b>x</b>]");
}

TEST(RichText, ColoursTakeShortAndLongHexAndKeepTheLabelsAlphaWithoutOne)
{
    // An alpha of 0.5 tells the two rules apart: #f00 and the name black keep it, while the eight
    // digits of #0000ffff replace it with 1.
    const glm::vec4 faded{1, 1, 1, 0.5f};
    EXPECT_EQ(ParseRichText("<color=#f00>x</color>", 40, faded)[0].color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(ParseRichText("<color=#0000ffff>x</color>", 40, faded)[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(ParseRichText("<color=\"black\">x</color>", 40, faded)[0].color, glm::vec4(0, 0, 0, 0.5f));
    // Without a percent sign the size is absolute, so the label's 40 plays no part.
    EXPECT_FLOAT_EQ(ParseRichText("<size=72>x</size>", 40, faded)[0].size, 72.0f);
}

} // namespace
} // namespace quadlo::platform
