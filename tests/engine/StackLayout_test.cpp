/*
 * Lays out three boxes in a list and compares their canvas rectangles with sums worked out by
 * hand. The settings are made first and Apply then places the children: they keep their size along
 * the stacking direction and are stretched across it to what the padding leaves.
 */
#include "engine/ui/StackLayout.h"

#include "tests/engine/UiFixture.h"

namespace quadlo::engine::ui {
namespace {

class StackLayoutTest : public UiFixture {
protected:
    StackLayoutTest()
    {
        // A list 600 wide whose top sits at canvas y 1800, growing downwards.
        list.GetComponent<Element>()->Place({0, 1}, {100, -120}, {600, 0}, {0, 1});
        Box(list, "Ann", {0, 0}, {10, 100});
        Box(list, "Bob", {0, 0}, {10, 150});
        Box(list, "Cid", {0, 0}, {10, 80});
        layout.SetSpacing(10);
        layout.SetPadding({.left = 20, .right = 20, .top = 5, .bottom = 5});
    }
    Rect RectOf(const char* name) const { return list.FindChild(name)->GetComponent<Element>()->CanvasRect(); }

    Node& list = Box(canvasNode, "Friends", {0, 0}, {0, 0});
    StackLayout& layout = list.AddComponent<StackLayout>();
};

TEST_F(StackLayoutTest, StacksShownChildrenTopToBottomInsideThePadding)
{
    layout.Apply();
    // The top is 1800 - 5 = 1795, and 100 less is 1695; Bob begins 10 below that. The width of 10
    // gives way to 600 - 20 - 20 = 560.
    EXPECT_EQ(RectOf("Ann"), (Rect{{120, 1695}, {680, 1795}}));
    EXPECT_EQ(RectOf("Bob"), (Rect{{120, 1535}, {680, 1685}}));
    list.FindChild("Bob")->SetActive(false);
    layout.Apply();
    // A hidden child takes up neither length nor spacing, so Cid moves up to where Bob began.
    EXPECT_EQ(RectOf("Cid"), (Rect{{120, 1605}, {680, 1685}}));
}

TEST_F(StackLayoutTest, FitsItsOwnLengthToTheChildren)
{
    layout.SetFitContent(true);
    layout.Apply();
    EXPECT_EQ(list.GetComponent<Element>()->CanvasRect(), (Rect{{100, 1440}, {700, 1800}})); // 5 + 330 + 20 + 5
}

TEST_F(StackLayoutTest, StacksLeftToRightFillingTheHeight)
{
    list.GetComponent<Element>()->Place({0, 0}, {0, 0}, {0, 200}, {0, 0});
    for (Element* child : list.GetComponent<Element>()->ChildElements())
        child->SetSizeDelta({50, 10});
    layout.SetDirection(StackDirection::LeftToRight);
    layout.SetFitContent(true);
    layout.Apply();
    // x begins at 20 + 50 + 10 = 80, and the height becomes 200 - 5 - 5 = 190.
    EXPECT_EQ(RectOf("Bob"), (Rect{{80, 5}, {130, 195}}));
    EXPECT_FLOAT_EQ(list.GetComponent<Element>()->CanvasRect().Width(), 210.0f); // 20 + 150 + 20 + 20
}

} // namespace
} // namespace quadlo::engine::ui
