/*
 * Follows the connection banner through a whole online match: hidden while the game first
 * connects, hidden in play, shown once the push channel drops, and hidden again when the channel
 * is open. The server is stopped and started under the running game, and the game state is checked
 * beside the banner to show that the match carries on.
 */
#include "ui/UIConnectionNotice.h"

#include "backend/IPubSub.h"
#include "match/Models.h"
#include "tests/match/OnlineMatchFixture.h"
#include "tests/ui/MatchFixture.h"
#include "tests/ui/MenuFixture.h"

#include <gtest/gtest.h>

namespace quadlo::ui {
namespace {

using core::GameState;
using engine::Task;
using harness::GameUi;
using match::testing::Opponent;
using match::testing::ServerOptions;
using match::testing::ServerProcess;

// The server goes away and comes back at once: its push socket drops, requests work again, and
// the channel is opened again after the reconnect wait.
TEST(UIConnectionNotice, ABannerShowsWhileThePushChannelIsLostMidMatchAndGoesWhenItIsBack)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    Opponent rival(server, "Rival");
    // Asks for the state at each call, so the wait further down sees it change.
    auto channel = [&] { return game.Get<backend::IPubSub>().State(); };
    game.ui.Run([&]() -> Task {
        co_await game.UntilState(GameState::Connecting);
        co_await game.ui.Frames(2);
        EXPECT_FALSE(game.ui.IsShown("ConnectionLost")) << "the first connection is the connecting screen's";
        co_await testing::IntoMatch(game, rival);
        EXPECT_EQ(channel(), backend::PubSubState::Opened);
        EXPECT_FALSE(game.ui.IsShown("ConnectionLost"));

        server.Stop();
        server.Start();
        Task lost = game.ui.UntilAnswered([&] { return game.ui.IsShown("ConnectionLost"); }, "the banner");
        co_await lost;
        EXPECT_EQ(game.ui.Text("ConnectionLost/Text"), UIConnectionNotice::Text);
        EXPECT_EQ(game.State(), GameState::InGame) << "over the match, which goes on";

        // Waits for the channel and not for the banner, so the check one frame later shows that
        // the banner follows the channel.
        Task back = game.ui.Until([&] { return channel() == backend::PubSubState::Opened; }, "the channel again");
        co_await back;
        co_await game.ui.Frames(1);
        EXPECT_FALSE(game.ui.IsShown("ConnectionLost"));
        EXPECT_EQ(game.State(), GameState::InGame);
    });
}

} // namespace
} // namespace quadlo::ui
