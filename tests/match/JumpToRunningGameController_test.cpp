/*
 * Checks that an account already in a match is sent to matchmaking, and that other accounts are
 * left alone. The first tests drive the controller alone over a signal bus: they write IsInGame
 * into the shared profile, fire an API event and look at the state commands that come out. The
 * later ones run whole clients against a server process and follow their state changes, down to
 * the match scene taking over the server's record.
 */
#include "match/JumpToRunningGameController.h"

#include "app/states/StateMenu.h"
#include "backend/Models.h"
#include "core/Signals.h"
#include "match/GameState.h"
#include "match/MatchMaking.h"
#include "match/Models.h"
#include "tests/match/ClientFixture.h"
#include "tests/match/OnlineMatchFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quadlo::match {
namespace {

// The bus and the profile are declared before the controller because members are built in that
// order and its initializer is handed both. Subscribing in the constructor body means the command
// list already exists when the callback is stored.
struct Scene {
    Scene()
    {
        core::DeclareBaseSignals(bus);
        core::DeclareApiEvent(bus);
        bus.Subscribe<core::StateCommand>(this, [this](const core::StateCommand& c) { commands.push_back(c.cmd); });
    }

    core::SignalBus bus;
    backend::model::Profile profile;
    JumpToRunningGameController jump{bus, profile};
    std::vector<core::StateCmd> commands;
};

TEST(JumpToRunningGameController, AnAccountInAMatchStartsMatchmaking)
{
    // Each pass builds a new Scene, since a controller that has seen one account no longer reacts
    // to the next.
    for (bool inGame : {true, false}) {
        SCOPED_TRACE(inGame);
        Scene s;
        s.jump.Initialize();
        // The event carries only its type, so the flag has to be in the profile before the event
        // is fired.
        s.profile.IsInGame = inGame;
        s.bus.Fire(core::ApiEvent(core::ApiEventType::Profile));
        EXPECT_EQ(s.commands, inGame ? std::vector{core::StateCmd::StartMatchmaking} : std::vector<core::StateCmd>{});
    }
}

TEST(JumpToRunningGameController, OnlyTheFirstAccountAfterTheSceneStartedDecides)
{
    Scene s;
    // The flag is set from the start, so an empty command list can only mean that the event was
    // not acted on, not that the account had no match.
    s.profile.IsInGame = true;
    s.bus.Fire(core::ApiEvent(core::ApiEventType::Profile));
    EXPECT_TRUE(s.commands.empty()) << "not listening before the scene started";

    s.jump.Initialize();
    s.bus.Fire(core::ApiEvent(core::ApiEventType::Login));
    EXPECT_TRUE(s.commands.empty()) << "a login is not the account";

    // This first account has no match and uses up the decision. The second one does have a match,
    // so a controller that reacted to every account would leave one command in the list.
    s.profile.IsInGame = false;
    s.bus.Fire(core::ApiEvent(core::ApiEventType::Profile));
    s.profile.IsInGame = true;
    s.bus.Fire(core::ApiEvent(core::ApiEventType::Profile));
    EXPECT_TRUE(s.commands.empty()) << "later accounts are for the menu, not for this controller";
}

} // namespace
} // namespace quadlo::match

namespace quadlo::match {
namespace {

using testing::Client;
using testing::Opponent;
using testing::ServerProcess;

// Compares the whole "From->To" text, so a misspelled state name never matches and would let an
// EXPECT_FALSE on it pass unnoticed.
bool Has(const std::vector<std::string>& changes, const std::string& change)
{
    return std::find(changes.begin(), changes.end(), change) != changes.end();
}

TEST(JumpToRunningGameController, ARestartedClientGoesFromConnectingBackIntoItsRunningMatch)
{
    ServerProcess server(testing::ServerOptions());
    // Declared outside the inner block so that both clients use the same folder and the second one
    // returns as the same account.
    core::testing::TempFolder folder;
    Opponent rival(server, "Rival");
    {
        Client first(server.RestUrl(), folder.Path());
        ASSERT_TRUE(first.RunUntil(core::GameState::Menu));
        first.Get<app::StateMenu>().OnStageClick(0, "");
        ASSERT_TRUE(first.RunUntil([&] { return first.Get<MatchMaking>().IsPolling(); }));
        ASSERT_FALSE(rival.Poll().empty());
        // The rival's poll has made the match, but the first client learns of it only from its
        // next request, so one poll interval has to pass.
        first.Pass(MatchMaking::PollIntervalSeconds);
        ASSERT_TRUE(first.RunUntil([&] { return first.Get<backend::model::OtherProfile>().Nick == "Rival"; }));
    } // the game is closed while the match runs

    Client again(server.RestUrl(), folder.Path());
    ASSERT_TRUE(again.RunUntil(core::GameState::MatchMaking));
    EXPECT_TRUE(Has(again.changes, "Connecting->MatchMaking"));
    EXPECT_FALSE(Has(again.changes, "Connecting->Menu")) << "the connecting controller stays idle";
    ASSERT_TRUE(again.RunUntil([&] { return again.Get<backend::model::OtherProfile>().Nick == "Rival"; }))
        << "the first stage request names the running match";
    EXPECT_EQ(again.Get<model::MatchMakingResult>().Fee, 50);
    EXPECT_EQ(again.Get<model::MatchMakingResult>().StartTime, rival.Game().startTime);

    // The matchmaking screen moves on; the match scene takes the record over.
    again.Get<core::SignalBus>().Fire(core::StateNext{});
    ASSERT_TRUE(again.RunUntil(core::GameState::InGame));
    // The match scene replaces the matchmaking scene at the end of the frame.
    ASSERT_TRUE(again.RunUntil([&] { return again.Scene() && again.Scene()->TryResolve<GameState>(); }));
    // Taken only after GameState resolves: earlier the pointer could be null or still belong to
    // the matchmaking scene.
    core::Container* scene = again.Scene();
    auto& serverGame = scene->Resolve<model::ServerGameInfo>();
    // The game id stays empty until the server's record has reached the scene.
    ASSERT_TRUE(again.RunUntil([&] { return !serverGame.GameInfo.gameid.empty(); }));
    EXPECT_EQ(serverGame.GameInfo.gameid, rival.Game().gameid);
    EXPECT_EQ(serverGame.LocalPlayer, model::ServerGameInfo::LocalPlayerInfo::PlayerA);
}

TEST(JumpToRunningGameController, AClientWithoutAMatchStaysInTheMenu)
{
    ServerProcess server(testing::ServerOptions());
    core::testing::TempFolder folder;
    Client client(server.RestUrl(), folder.Path());
    ASSERT_TRUE(client.RunUntil(core::GameState::Menu));
    // Three seconds in steps of 0.1, so that a jump that comes some time after the menu opens is
    // still noticed.
    for (int i = 0; i < 30; ++i)
        client.Pass(0.1);
    EXPECT_EQ(client.State(), core::GameState::Menu);
    EXPECT_FALSE(Has(client.changes, "Menu->MatchMaking"));
}

} // namespace
} // namespace quadlo::match
