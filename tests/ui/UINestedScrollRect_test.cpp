/*
 * Checks how drags are shared between a vertical list and the sideways carousel that holds it, and
 * how taps and drags are told apart. The Carousel fixture builds the nodes once for these tests:
 * an outer scroll area, a list inside it that names the outer one as its parent, and a row that
 * counts its clicks. The tests send touches through the harness and compare scroll positions,
 * click counts or log lines.
 */
#include "ui/UINestedScrollRect.h"

#include "core/Log.h"
#include "engine/ui/ScrollArea.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/UIClickHandler.h"
#include "ui/UIEventDebug.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::ui {
namespace {

using engine::Node;
using engine::Task;
namespace eui = engine::ui;

// A carousel three screens wide holding a vertical list that passes sideways drags on.
struct Carousel : testing::ScreenFixture {
    // The content is 3240 wide in a view of 1080, which leaves 2160 to scroll sideways. The rows
    // are 3000 high in a list of 1100, which leaves 1900 to scroll up and down.
    Carousel()
    {
        Node& view = Box(canvas, "Carousel", {540, 960}, {1080, 1200});
        view.GetComponent<eui::Element>()->SetClipsChildren(true);
        outer = &view.AddComponent<eui::ScrollArea>();
        outer->SetAxes(true, false);
        // Without inertia the areas stop where the finger leaves them, so positions can be
        // compared after a drag.
        outer->SetInertia(false);
        outer->SetMovement(eui::MovementType::Clamped);
        Node& content = view.AddChild("Content");
        content.AddComponent<eui::Element>().SetAnchors({0, 0}, {0, 1}).SetOffsets({0, 0}, {3240, 0});
        outer->SetContent(&content);

        Node& list = Box(content, "List", {540, 600}, {900, 1100});
        list.GetComponent<eui::Element>()->SetClipsChildren(true);
        inner = &list.AddComponent<eui::ScrollArea>();
        inner->SetAxes(false, true);
        inner->SetInertia(false);
        inner->SetMovement(eui::MovementType::Clamped);
        nested = &list.AddComponent<UINestedScrollRect>();
        // Names the area that receives the sideways drags which begin on the list.
        nested->parent = outer;
        list.AddComponent<UIEventDebug>();
        Node& rows = list.AddChild("Rows");
        rows.AddComponent<eui::Element>().SetAnchors({0, 1}, {1, 1}).SetOffsets({0, -3000}, {0, 0});
        inner->SetContent(&rows);
        // Near the top of the 3000 high rows, so the row is in view while the list is at its upper
        // end.
        Node& row = Box(rows, "Row", {450, 2900}, {800, 150});
        // The listener holds the address of this fixture, so the fixture must stay where it was
        // built.
        row.AddComponent<UIClickHandler>().handler.AddListener([this](eui::PointerEvent&) { ++rowClicks; });
    }

    float OuterX() const { return outer->HorizontalNormalizedPosition(); }

    eui::ScrollArea* outer = nullptr;
    eui::ScrollArea* inner = nullptr;
    UINestedScrollRect* nested = nullptr;
    int rowClicks = 0;
};

TEST(UINestedScrollRect, ASidewaysDragMovesTheCarouselAndAVerticalOneOnlyTheList)
{
    Carousel c;
    c.ui.Run([&]() -> Task {
        co_await c.ui.Frames(1);
        // 500 to the side and 20 up, so the drag counts as sideways. Of the 2160 to scroll that is
        // at most about 0.23, well above the 0.1 asked for.
        co_await c.ui.Swipe({800, 960}, {300, 980});
        EXPECT_GT(c.OuterX(), 0.1f) << "the carousel followed the sideways drag";
        const float x = c.OuterX();
        co_await c.ui.Swipe({540, 700}, {540, 1200});
        EXPECT_FLOAT_EQ(c.OuterX(), x) << "a vertical drag leaves the carousel";
        EXPECT_LT(c.inner->VerticalNormalizedPosition(), 1.0f) << "the list scrolled";
    });
}

TEST(UINestedScrollRect, ADragThatTurnsVerticalMovesTheCarouselOnlyUntilItsFirstVerticalStep)
{
    Carousel c;
    c.ui.Run([&]() -> Task {
        co_await c.ui.Frames(1);
        // Leaves the finger down at the end, so the moves below continue the same drag.
        co_await c.ui.Hold({800, 960}, {500, 960}, 6);
        const float turned = c.OuterX();
        EXPECT_GT(turned, 0.0f);
        // The same finger goes straight up, then sideways again.
        for (glm::vec2 at : {glm::vec2{500, 1100}, glm::vec2{500, 1300}, glm::vec2{400, 1305}, glm::vec2{300, 1310}}) {
            // The first step goes 140 straight up and hands the drag to the list. The third goes
            // 100 sideways and 5 up, which would move the carousel if the direction were judged
            // anew.
            c.ui.Touch(eui::PointerAction::Move, at);
            co_await c.ui.Frames(1);
        }
        c.ui.Touch(eui::PointerAction::Up, {300, 1310});
        co_await c.ui.Frames(1);
        EXPECT_FLOAT_EQ(c.OuterX(), turned) << "the rest of the drag stayed with the list";
    });
}

TEST(UIEventDebug, NamesTheElementADragBeganAndEndedOn)
{
    std::vector<std::string> lines;
    // Declared after the lines it fills and before the nodes, so it is in place while they exist
    // and ends before the lines do.
    core::log::Capture capture([&](core::log::Level, const std::string& line) { lines.push_back(line); });
    Carousel c;
    c.ui.Run([&]() -> Task {
        co_await c.ui.Frames(1);
        co_await c.ui.Swipe({540, 700}, {540, 1200});
    });
    EXPECT_THAT(lines, ::testing::Contains("OnBeginDrag on 'List'"));
    // What follows "used: " is left open; the element's name is what matters here.
    EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith("OnEndDrag on 'List' (used: ")));
}

TEST(UIClickHandler, ForwardsATapButNotTheEndOfADrag)
{
    Carousel c;
    c.ui.Run([&]() -> Task {
        co_await c.ui.Frames(1);
        // Brings the list to its upper end, where the row can be tapped.
        c.inner->SetVerticalNormalizedPosition(1.0f);
        co_await c.ui.Frames(1);
        co_await c.ui.Tap("Row");
        EXPECT_EQ(c.rowClicks, 1);
        const glm::vec2 at = c.ui.Centre(c.ui.Find("Row"));
        // The row is 150 high, so 60 down from its centre still ends on it. The release is over
        // the same element as the press, and the drag alone has to keep it from counting as a
        // click.
        co_await c.ui.Swipe(at, at + glm::vec2(0, -60));
        EXPECT_EQ(c.rowClicks, 1);
    });
}

} // namespace
} // namespace quadlo::ui
