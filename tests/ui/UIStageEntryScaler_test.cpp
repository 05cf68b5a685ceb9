/*
 * Checks how stage cards scale and how two shared background images blend as a carousel moves.
 * Cards builds a scroll area, a snapper and three cards, whose scalers share the snapper and both
 * images. At places the carousel at a fractional card position, and the scalers derive their
 * results from it: a card's size from its distance, the two pictures from the cards on either
 * side, and the upper picture's opacity from the fraction between them.
 */
#include "ui/UIStageEntryScaler.h"

#include "engine/ui/ScrollArea.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/UISnapHorizontal.h"
#include "view/StageDB.h"

#include <gtest/gtest.h>

#include <vector>

namespace quadlo::ui {
namespace {

using engine::Node;
namespace eui = engine::ui;

// Three stage cards of the catalogue over the two shared backgrounds.
struct Cards : testing::ScreenFixture {
    Cards()
    {
        bgBase = &Panel(canvas, "BgBase").AddComponent<eui::Image>();
        bgNext = &Panel(canvas, "BgNext").AddComponent<eui::Image>();
        Node& view = Box(canvas, "Carousel", {540, 960}, {1080, 1000});
        scroll = &view.AddComponent<eui::ScrollArea>();
        scroll->SetAxes(true, false);
        scroll->SetInertia(false);
        snap = &view.AddComponent<UISnapHorizontal>();
        snap->scrollRect = scroll;
        snap->numElements = 3;
        snap->damping = 0; // stays where a test puts it
        Node& content = view.AddChild("Content");
        // The content is 1080 + 1400 wide in a view of 1080, which leaves 1400 to scroll: two
        // steps of 700, one for each card after the first.
        content.AddComponent<eui::Element>().SetAnchors({0, 0}, {0, 1}).SetOffsets({0, 0}, {1080 + 2 * 700, 0});
        scroll->SetContent(&content);
        for (int i = 0; i < 3; ++i) {
            // Centres lie at 540, 1240 and 1940, so with no scrolling card 0 is in the middle of
            // the view.
            Node& card = Box(content, "Card" + std::to_string(i), {540.0f + 700.0f * i, 500}, {640, 900});
            auto& scaler = card.AddComponent<UIStageEntryScaler>();
            scaler.snapper = snap;
            scaler.BgBase = bgBase;
            scaler.BgNext = bgNext;
            scaler.index = i;
            // Comes after the snapper, images and index are set, so that the scaler is complete
            // when it gets the stages.
            scaler.Init(stages);
            cards.push_back(&card);
        }
    }
    // Puts the carousel `position` cards from the first and lets the cards follow.
    void At(float position)
    {
        // The normalized range 0 to 1 spans two card steps, hence the half: position 1.75 becomes
        // 0.875.
        scroll->SetHorizontalNormalizedPosition(position / 2);
        ui.Frame();
        ui.Frame();
    }
    float Scale(int card) const { return cards[static_cast<std::size_t>(card)]->LocalScale().x; }

    // Initialized before the constructor body runs, which hands it to the scalers.
    view::StageDB stages = view::StageDB::Load();
    eui::Image* bgBase = nullptr;
    eui::Image* bgNext = nullptr;
    eui::ScrollArea* scroll = nullptr;
    UISnapHorizontal* snap = nullptr;
    std::vector<Node*> cards;
};

TEST(UIStageEntryScaler, CardsShrinkWithTheirDistanceAndTheNextBackgroundFadesInOverTheCurrent)
{
    Cards c;
    c.At(0);
    EXPECT_FLOAT_EQ(c.Scale(0), 1.0f);
    // One card away costs 0.2, and two cards away costs no more: 0.8 is the smallest scale.
    EXPECT_FLOAT_EQ(c.Scale(1), 0.8f);
    EXPECT_FLOAT_EQ(c.Scale(2), 0.8f);
    EXPECT_EQ(c.bgBase->Picture().name, "background/air-sky");

    c.At(0.5f);
    // Half a card away from both: 1 - 0.2 * 0.5 = 0.9.
    EXPECT_NEAR(c.Scale(0), 0.9f, 1e-4f);
    EXPECT_NEAR(c.Scale(1), 0.9f, 1e-4f);
    EXPECT_EQ(c.bgBase->Picture().name, "background/air-sky");
    EXPECT_EQ(c.bgNext->Picture().name, "background/milk-honey");
    EXPECT_NEAR(c.bgNext->Color().a, 0.5f, 1e-3f);

    c.At(1.75f);
    // At 1.75 the whole part picks card 1 as the base and card 2 as the next, and the fraction
    // 0.75 is the opacity of the next.
    EXPECT_EQ(c.bgBase->Picture().name, "background/milk-honey");
    EXPECT_EQ(c.bgNext->Picture().name, "background/ice-snow");
    EXPECT_NEAR(c.bgNext->Color().a, 0.75f, 1e-3f);
    EXPECT_NEAR(c.Scale(0), 0.8f, 1e-4f) << "more than a card away";
    // A quarter of a card away: 1 - 0.2 * 0.25 = 0.95.
    EXPECT_NEAR(c.Scale(2), 0.95f, 1e-4f);
}

} // namespace
} // namespace quadlo::ui
