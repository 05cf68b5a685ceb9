/*
 * Checks a button by tapping screen points through the shared UI fixture and counting clicks with
 * a listener that the test's constructor adds.
 */
#include "engine/ui/Button.h"

#include "tests/engine/UiFixture.h"

namespace quadlo::engine::ui {
namespace {

class ButtonTest : public UiFixture {
protected:
    ButtonTest()
    {
        button.OnClick().AddListener([this] { ++clicks; });
    }
    // 200 x 100 units at (100, 100): screen (50..150, 50..100).
    Node& node = Box(canvasNode, "Play", {100, 100}, {200, 100});
    Button& button = node.AddComponent<Button>();
    int clicks = 0;
};

TEST_F(ButtonTest, ClicksOnceForATapOnItAndNotForATapBesideIt)
{
    Tap(100, 75);
    Tap(160, 75);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ShowsItselfPressedWhileHeldAndIgnoresTapsWhenNotInteractable)
{
    Down(100, 75);
    EXPECT_TRUE(button.IsPressed());
    Up(100, 75);
    EXPECT_FALSE(button.IsPressed());
    button.SetInteractable(false);
    Tap(100, 75);
    // A direct Click is ignored too while not interactable; the one click counted comes from the
    // Down and Up above.
    button.Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ACopyFromATemplateHasNoListenersOfTheOriginal)
{
    // The listener captures this test, so a copied one would raise clicks.
    std::unique_ptr<Node> copy = node.Clone();
    copy->GetComponent<Button>()->Click();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(copy->GetComponent<Button>()->OnClick().ListenerCount(), 0u);
}

} // namespace
} // namespace quadlo::engine::ui
