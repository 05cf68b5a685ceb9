/*
 * Checks which nicknames count as valid and that the input field shows the result in the colour of
 * its text. The rule is tested as a static function on a table of texts, and the field by calling
 * its change handler directly, without a server or a screen.
 */
#include "ui/UINameInput.h"

#include "engine/Node.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

namespace quadlo::ui {
namespace {

TEST(UINameInput, ANicknameIsValidExactlyWhenTheServerWouldTakeIt)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // Blanks, tabs and line ends around the name are dropped first, and 3 to 20 code points must
    // remain. Code points count, not bytes: "ÄÖ" has 4 bytes in UTF-8 but 2 code points and fails,
    // while "日本語" has 9 bytes and 3 code points and passes. A tab is dropped at the ends but
    // refused inside.
    const Case cases[] = {
        {"", false},
        {"   ", false},
        {"\t\n", false},
        {"ab", false},
        {" ab ", false},
        {"abc", true},
        {" abc ", true},
        {"a b", true},
        {"\tAda\n", true},
        {"ÄÖ", false},
        {"ÄÖÜ", true},
        {"日本", false},
        {"日本語", true},
        // What the server refuses: past 20 code points, a control character inside, bad UTF-8.
        {"abcdefghijklmnopqrst", true},
        {"abcdefghijklmnopqrstu", false},
        {"tab\tinside", false},
        {"bad\x01nick", false},
        {"\xff\xfe\xfd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UINameInput::IsValidNickname(c.text), c.valid) << "'" << c.text << "'";
}

TEST(UINameInput, TheFieldSaysByItsColourWhetherTheTextWouldBeTaken)
{
    engine::Node node("Name");
    auto& label = node.AddComponent<engine::ui::Label>();
    auto& input = node.AddComponent<UINameInput>();
    // The label is connected before the first change, since the handler colours it.
    input.InputText = &label;
    input.OnChange("ab");
    EXPECT_EQ(label.Color(), input.InvalidColor);
    input.OnChange(" abc ");
    EXPECT_EQ(label.Color(), input.NormalColor);
}

} // namespace
} // namespace quadlo::ui
