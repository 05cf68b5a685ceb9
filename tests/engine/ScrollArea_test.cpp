/*
 * Drags a tall list inside a smaller view and checks where its top edge ends up. Pointer positions
 * are screen pixels and rectangles are canvas units, two units to a pixel, so DragBy(100) asks for
 * 200 units. As the list scrolls towards its end, ListTop grows from 500 to 1300 while the
 * vertical normalized position falls from 1 to 0.
 */
#include "engine/ui/ScrollArea.h"

#include "tests/engine/UiFixture.h"

#include <vector>

namespace quadlo::engine::ui {
namespace {

// A 400 x 400 view at canvas (100, 100) (screen 50..250) over a 400 x 1200 list whose top
// starts at the view's top: 800 units are hidden below.
class ScrollAreaTest : public UiFixture {
protected:
    ScrollAreaTest()
    {
        list.GetComponent<Element>()->Place({0, 1}, {0, 0}, {400, 1200}, {0, 1});
        scroll.SetContent(&list);
        scroll.SetAxes(false, true);
        scroll.OnValueChanged().AddListener([this](glm::vec2 p) { reported.push_back(p.y); });
        Frame();
    }
    float ListTop() const { return list.GetComponent<Element>()->CanvasRect().max.y; }
    // A drag of the list by `dy` screen pixels over `frames` frames, then a release.
    void DragBy(float dy, int frames = 1)
    {
        Down(150, 150);
        for (int i = 1; i <= frames; ++i) {
            // Computed from the start point rather than summed up step by step, so the last move
            // lands on the point of the release.
            Move(150, 150 + dy * i / frames);
            Frame();
        }
        Up(150, 150 + dy);
    }

    Node& view = Box(canvasNode, "View", {100, 100}, {400, 400});
    Node& list = Box(view, "List", {0, 0}, {0, 0});
    ScrollArea& scroll = view.AddComponent<ScrollArea>();
    std::vector<float> reported;
};

TEST_F(ScrollAreaTest, ADragMovesTheContentWithThePointer)
{
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f); // the top shows
    DragBy(100); // 200 units up
    EXPECT_FLOAT_EQ(ListTop(), 700.0f);
    // 200 of the 800 hidden units have been scrolled: 1 - 200 / 800.
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.75f);
    ASSERT_FALSE(reported.empty());
    EXPECT_FLOAT_EQ(reported.back(), 0.75f);
}

TEST_F(ScrollAreaTest, AClampedAreaStopsAtItsEdges)
{
    scroll.SetMovement(MovementType::Clamped);
    DragBy(-50); // pulls the top down into the view
    EXPECT_FLOAT_EQ(ListTop(), 500.0f);
    DragBy(2000);
    // The pull asks for 4000 units, but the list stops at 500 + 800, where its bottom meets the
    // view's bottom.
    EXPECT_FLOAT_EQ(ListTop(), 1300.0f);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.0f);
    // Speed left over from the drag must not carry the list past the edge in later frames.
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FLOAT_EQ(ListTop(), 1300.0f);
}

TEST_F(ScrollAreaTest, AnElasticAreaGivesLessThanThePullAndSpringsBack)
{
    Down(150, 150);
    Move(150, 100);
    Move(150, 50); // 100 px = 200 units down past the top
    const float pulled = 500.0f - ListTop();
    EXPECT_GT(pulled, 0.0f);
    EXPECT_LT(pulled, 200.0f);
    Up(150, 50);
    // The velocity is compared exactly afterwards, so the spring has to come to rest within these
    // 60 frames instead of creeping on.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_FLOAT_EQ(ListTop(), 500.0f);
    EXPECT_EQ(scroll.Velocity(), glm::vec2(0.0f));
}

TEST_F(ScrollAreaTest, AFlickGoesOnAfterTheReleaseAndSlowsDown)
{
    scroll.SetMovement(MovementType::Clamped);
    DragBy(60, 6); // 20 units a frame
    const float released = ListTop();
    EXPECT_GT(scroll.Velocity().y, 0.0f);
    Frame();
    const float first = ListTop() - released;
    Frame();
    // The way of the second frame alone: the release position and the first step are both taken
    // off.
    const float second = ListTop() - released - first;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(second, first);
    scroll.SetInertia(false);
    Frame();
    EXPECT_EQ(scroll.Velocity(), glm::vec2(0.0f));
}

TEST_F(ScrollAreaTest, SetsTheNormalizedPositionAndIgnoresTheAxisItDoesNotScroll)
{
    scroll.SetVerticalNormalizedPosition(0.5f);
    // Half of the 800 hidden units above the starting top: 500 + 400.
    EXPECT_FLOAT_EQ(ListTop(), 900.0f);
    Down(150, 150);
    Move(250, 150); // sideways
    Up(250, 150);
    EXPECT_FLOAT_EQ(list.GetComponent<Element>()->CanvasRect().min.x, 100.0f);
    EXPECT_TRUE(view.GetComponent<Element>()->ClipsChildren());
}

TEST_F(ScrollAreaTest, ContentSmallerThanTheViewRestsAtTheTop)
{
    // 300 units in a view of 400 leave nothing to scroll, so a drag moves nothing and the position
    // reads 1, the top.
    list.GetComponent<Element>()->SetSizeDelta({400, 300});
    scroll.SetMovement(MovementType::Clamped);
    DragBy(100);
    EXPECT_FLOAT_EQ(ListTop(), 500.0f);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
}

} // namespace
} // namespace quadlo::engine::ui
