/*
 * Runs the full game against a server process and reads another player's profile panel by node
 * name. The panel is reached in two ways: by tapping a nickname in the friends list, or by calling
 * Fetch and then firing ToggleOtherProfile on the signal bus. Which buttons it offers depends on
 * who was fetched: a friend can be removed or challenged, while a failed fetch and the player's
 * own id offer neither. The steps are coroutines that reach the home screen first and wait for
 * Content or Failed before judging the outcome of a fetch.
 */
#include "ui/UIProfileOther.h"

#include "backend/OtherProfile.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "tests/backend/ServerFixture.h"
#include "tests/match/OnlineMatchFixture.h"
#include "tests/ui/MenuFixture.h"
#include "tests/ui/SocialFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::ui {
namespace {

using backend::testing::Player;
using backend::testing::RegisterPlayer;
using engine::Task;
using harness::GameUi;
using match::testing::ServerOptions;
using match::testing::ServerProcess;
using Kind = core::UIControlEvent::Kind;

TEST(UIProfileOther, AFriendTappedInTheListShowsTheirProfileWithRemoveAndChallenge)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    const Player rival = RegisterPlayer(server, "Rival");
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await testing::Befriend(game, rival);
        co_await game.ui.Tap("FriendsButton");
        // The tap needs a row to land on, so the nickname has to be there first.
        co_await game.ui.UntilShown("FriendsList/Nickname");
        co_await game.ui.Tap("FriendsList/Nickname");
        EXPECT_TRUE(game.ui.IsShown("OtherProfile"));
        // The panel is open as soon as the tap returns, but its content depends on the server's
        // answer and is waited for separately.
        co_await game.ui.UntilShown("OtherProfile/Content");
        EXPECT_EQ(game.ui.Text("OtherProfile/Nick"), "Rival");
        // With 0 games played there is no ratio to show, so words stand in for the percentage.
        EXPECT_EQ(game.ui.Text("OtherProfile/WinPercentage"), "No Games Yet");
        EXPECT_EQ(game.ui.Text("OtherProfile/GamesWon"), "0 of 0");
        EXPECT_TRUE(game.ui.IsShown("OtherProfile/Online"));
        EXPECT_TRUE(game.ui.IsShown("FriendRemove"));
        EXPECT_FALSE(game.ui.IsShown("FriendAdd"));
        EXPECT_TRUE(game.ui.IsShown("ChallengeButton"));
        EXPECT_FALSE(game.ui.IsShown("ChallengeSent"));

        co_await game.ui.Tap("ChallengeButton");
        EXPECT_FALSE(game.ui.IsShown("OtherProfile"));
        // The profile is gone right after the tap; the stage screen is given one more frame to
        // open.
        co_await game.ui.Frames(1);
        EXPECT_TRUE(game.ui.IsShown("StageScreen")) << "the stage choice for the challenge";
        EXPECT_TRUE(game.ui.IsShown("ZoomObject"));
    });
}

TEST(UIProfileOther, AFailedFetchOffersNothingOfThePlayerShownBefore)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    const Player rival = RegisterPlayer(server, "Rival");
    auto& bus = game.Get<core::SignalBus>();
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await testing::Befriend(game, rival);
        auto& other = game.Get<backend::OtherProfile>();
        // Fetched before the toggle, so the panel opens on this request.
        other.Fetch(rival.id);
        bus.Fire(core::UIControlEvent(Kind::ToggleOtherProfile));
        co_await game.ui.UntilShown("OtherProfile/Content");
        // Proves that the button was on show for the friend, so that its absence further down
        // means it was taken away.
        EXPECT_TRUE(game.ui.IsShown("FriendRemove"));
        // The same signal opens and closes the panel, so the count matters: this second one closes
        // it and the third opens it again.
        bus.Fire(core::UIControlEvent(Kind::ToggleOtherProfile));

        // An id that was not registered here, which makes the fetch end in Failed.
        other.Fetch("nosuchplayer");
        bus.Fire(core::UIControlEvent(Kind::ToggleOtherProfile));
        co_await game.ui.Frames(1);
        EXPECT_FALSE(game.ui.IsShown("OtherProfile/Content")) << "the spinner until the answer, then the failure";
        co_await game.ui.UntilShown("OtherProfile/Failed");
        EXPECT_FALSE(game.ui.IsShown("OtherProfile/Content")) << "Rival's profile is not offered for it";
        EXPECT_FALSE(game.ui.IsShown("FriendRemove"));
        EXPECT_FALSE(game.ui.IsShown("ChallengeButton"));
    });
}

TEST(UIProfileOther, TheOwnProfileOffersNeitherAddNorRemove)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    auto& bus = game.Get<core::SignalBus>();
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        // The id this device plays under, so the profile fetched is the player's own.
        game.Get<backend::OtherProfile>().Fetch(testing::DeviceId());
        bus.Fire(core::UIControlEvent(Kind::ToggleOtherProfile));
        // Without this wait the three checks below could pass merely because no answer had come
        // yet.
        co_await game.ui.UntilShown("OtherProfile/Content");
        EXPECT_FALSE(game.ui.IsShown("FriendAdd"));
        EXPECT_FALSE(game.ui.IsShown("FriendRemove"));
        EXPECT_FALSE(game.ui.IsShown("ChallengeButton"));
    });
}

} // namespace
} // namespace quadlo::ui
