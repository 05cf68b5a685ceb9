#include "ui/UIMenuKeys.h"

#include "engine/Node.h"
#include "match/Models.h"
#include "tests/support/ServerProcess.h"
#include "tests/ui/MenuFixture.h"
#include "ui/UISnapHorizontal.h"

#include <gtest/gtest.h>

namespace quadlo::ui {
namespace {

using core::GameState;
using engine::Task;
using engine::ui::Key;
using harness::GameUi;
using quadlo::testing::ServerProcess;

TEST(UIMenuKeys, TheArrowsEnterAndEscapeLeadFromASkinThroughTheCardsIntoAMatch)
{
    ServerProcess server;
    GameUi game(testing::Against(server));
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Press(Key::Left);
        EXPECT_EQ(game.ui.Text("HomeMain/CubeName"), "Black Hole") << "nothing before the first skin";
        co_await game.ui.Press(Key::Right);
        EXPECT_EQ(game.ui.Text("HomeMain/CubeName"), "Cheese");
        EXPECT_EQ(game.Get<backend::model::Cubes>().CurrentCube, 1);

        co_await game.ui.Press(Key::Enter);
        EXPECT_TRUE(game.ui.IsShown("StageScreen"));
        auto& carousel = *game.ui.Find("StageScreen/Carousel").GetComponent<UISnapHorizontal>();
        co_await game.ui.Press(Key::Right);
        co_await game.ui.Press(Key::Right);
        co_await game.ui.Seconds(1);
        EXPECT_FLOAT_EQ(carousel.IndexReal(), 2.0f) << "the carousel glided two cards on";

        co_await game.ui.Press(Key::Escape);
        EXPECT_TRUE(game.ui.IsShown("HomeMain"));
        co_await game.ui.Press(Key::Space);
        EXPECT_EQ(carousel.Index(), 2);
        co_await game.ui.Press(Key::Enter);
        co_await game.UntilState(GameState::MatchMaking);
        EXPECT_EQ(game.Get<match::model::MatchMaking>().CurrentStage, 2);
    });
}

} // namespace
} // namespace quadlo::ui
