/*
 * One component writes the same string into every label in its list; the null between the two
 * labels shows that an empty slot is skipped and the label after it is still written.
 */
#include "ui/UITextArray.h"

#include "engine/Node.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

namespace quadlo::ui {
namespace {

TEST(UITextArray, EveryLabelShowsTheSameText)
{
    engine::Node root("Price");
    auto& array = root.AddComponent<UITextArray>();
    auto& text = root.AddChild("Text").AddComponent<engine::ui::Label>("old");
    auto& shadow = root.AddChild("Shadow").AddComponent<engine::ui::Label>("old");
    array.Texts = {&text, nullptr, &shadow};
    array.SetText("$1.99");
    EXPECT_EQ(text.Text(), "$1.99");
    EXPECT_EQ(shadow.Text(), "$1.99");
}

} // namespace
} // namespace quadlo::ui
