#include "ui/UISnapHorizontal.h"

#include "engine/ui/ScrollArea.h"
#include "tests/ui/ScreenFixture.h"

#include <gtest/gtest.h>

namespace quadlo::ui {
namespace {

using engine::Node;
using engine::Task;
namespace eui = engine::ui;

constexpr int CardCount = 10;
constexpr float Step = 700; // pixels from one card to the next

// Ten cards side by side in a screen-wide carousel, as the stage selection lays them out.
struct Cardboard : testing::ScreenFixture {
    Cardboard()
    {
        Node& view = Box(canvas, "Carousel", {540, 960}, {1080, 1000});
        view.GetComponent<eui::Element>()->SetClipsChildren(true);
        auto& scroll = view.AddComponent<eui::ScrollArea>();
        scroll.SetAxes(true, false);
        scroll.SetInertia(false);
        scroll.SetMovement(eui::MovementType::Clamped);
        snap = &view.AddComponent<UISnapHorizontal>();
        snap->scrollRect = &scroll;
        snap->damping = 0.2f;
        snap->QuickSwipeTime = 0.3f;
        snap->numElements = CardCount;
        Node& content = view.AddChild("Content");
        content.AddComponent<eui::Element>().SetAnchors({0, 0}, {0, 1}).SetOffsets({0, 0}, {1080 + Step * 9, 0});
        scroll.SetContent(&content);
        scrollArea = &scroll;
    }

    // Waits until the carousel rests on a card.
    Task Settle() { return ui.Seconds(2); }
    float Position() const { return scrollArea->HorizontalNormalizedPosition(); }

    UISnapHorizontal* snap = nullptr;
    eui::ScrollArea* scrollArea = nullptr;
};

TEST(UISnapHorizontal, AQuickSwipeGoesOneCardFurtherInItsDirectionThanTheNearest)
{
    struct Case {
        int from;
        float dx; // pixels the finger moves, left is negative
        int frames;
        int to;
    };
    const Case cases[] = {
        {3, -200, 10, 4}, // released before the middle: the next card all the same
        {3, 200, 10, 2},  {CardCount - 1, -200, 10, CardCount - 1}, // nothing after the last card
        {0, 200, 10, 0},  {3, -200, 40, 3}, // a slow drag goes to the nearest card
        {3, -450, 40, 4},
    };
    for (const auto& c : cases) {
        Cardboard b;
        b.ui.Run([&]() -> Task {
            co_await b.ui.Frames(1);
            b.snap->SetIndex(c.from);
            co_await b.ui.Frames(1);
            co_await b.ui.Swipe({700, 960}, {700 + c.dx, 960}, c.frames);
            EXPECT_EQ(b.snap->Index(), c.to) << c.from << " by " << c.dx << " in " << c.frames << " frames";
            co_await b.Settle();
            EXPECT_FLOAT_EQ(b.Position(), static_cast<float>(c.to) / (CardCount - 1)) << "it rests exactly on the card";
            EXPECT_FLOAT_EQ(b.snap->IndexReal(), static_cast<float>(c.to));
        });
    }
}

TEST(UISnapHorizontal, TheCarouselClosesAFixedFractionOfTheDistanceEachFrame)
{
    Cardboard b;
    b.ui.Run([&]() -> Task {
        co_await b.ui.Frames(1);
        b.snap->SetIndex(0);
        b.scrollArea->SetHorizontalNormalizedPosition(0.5f);
        co_await b.ui.Frames(1);
        EXPECT_NEAR(b.Position(), 0.4f, 1e-5f) << "a fifth of 0.5 in one frame";
        co_await b.ui.Frames(1);
        EXPECT_NEAR(b.Position(), 0.32f, 1e-5f);
    });
}

TEST(UISnapHorizontal, SetIndexJumpsAtOnceAndStaysWithinTheCards)
{
    const struct {
        int asked;
        int shown;
    } cases[] = {{5, 5}, {-3, 0}, {99, CardCount - 1}};
    for (const auto& c : cases) {
        Cardboard b;
        b.ui.Frame();
        b.snap->SetIndex(c.asked);
        EXPECT_EQ(b.snap->Index(), c.shown);
        EXPECT_FLOAT_EQ(b.Position(), static_cast<float>(c.shown) / (CardCount - 1));
    }
}

} // namespace
} // namespace quadlo::ui
