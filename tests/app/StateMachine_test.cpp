/*
 * Drives the whole application frame by frame on the headless platform and checks which state
 * follows which signal, and what entering or leaving a state does to scenes, models, frame rate
 * and stored data. A signal has changed the state by the time Fire returns, while the scene
 * follows with a frame, so the tests run one before they read the scene name. Expected paths are
 * compared with the list of changes that the fixture records from the log messages.
 */
#include "app/states/StateMachine.h"

#include "app/states/StateMatchmaking.h"
#include "app/states/StateMenu.h"
#include "core/Models.h"
#include "core/Signals.h"
#include "match/MatchMaking.h"
#include "match/Models.h"
#include "tests/app/GameFixture.h"
#include "tutorial/Models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::app {
namespace {

using core::GameState;
using core::StateCmd;
using Changes = std::vector<std::string>;
using testing::Game;

// Drives a game from Connecting to the menu, as the connecting controllers will once logged in.
void ToMenuAfterAFrame(Game& game)
{
    ASSERT_TRUE(game.RunUntil(GameState::Connecting));
    game.Fire(core::StateNext{});
    // Fire has already changed the state; the frame is there so that the menu scene is up for the
    // caller.
    game.Frames(1);
    ASSERT_EQ(game.State(), GameState::Menu);
}

TEST(StateMachine, AFirstRunGoesFromSplashThroughLoadingIntoTheTutorial)
{
    Game game;
    ASSERT_TRUE(game.RunUntil(GameState::Tutorial));
    EXPECT_EQ(game.changes, (Changes{"Invalid->Splash", "Splash->Loading", "Loading->Tutorial"}));
    game.Frames(1);
    EXPECT_EQ(game.SceneName(), "Tutorial2");
    // The records wait in the outbox for the dispatcher, in order (with the others of the start).
    std::vector<wire::LogMsg> outbox;
    for (const auto& record : game.Get<backend::Logging>().OutboxPrivate())
        if (record.msg == "state-change")
            outbox.push_back(record);
    ASSERT_EQ(outbox.size(), 3u);
    // The old and the new state are the third and fourth variables of a record, the same places
    // from which the fixture reads them.
    EXPECT_EQ(outbox[1].vars[2].k, "old");
    EXPECT_EQ(outbox[1].vars[2].v, "Splash");
    EXPECT_EQ(outbox[1].vars[3].k, "new");
    EXPECT_EQ(outbox[1].vars[3].v, "Loading");
}

TEST(StateMachine, SplashShowsTheLoadingSceneBeforeMovingOn)
{
    Game game;
    std::vector<std::string> scenes;
    // Ends after ten frames at the latest, so a scene that never comes fails the comparison below
    // instead of hanging the test.
    for (int i = 0; i < 10 && game.SceneName() != "Tutorial2"; ++i) {
        game.Frames(1);
        // A scene that stays for several frames is noted once, so the list holds scene changes and
        // not frames.
        if (scenes.empty() || scenes.back() != game.SceneName())
            scenes.push_back(game.SceneName());
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Start", "Loading", "Tutorial2"}));
}

TEST(StateMachine, APlayedTutorialIsSkipped)
{
    // The argument makes the fixture store the tutorial as played in the device folder before the
    // application starts.
    Game game(true);
    ASSERT_TRUE(game.RunUntil(GameState::Connecting));
    EXPECT_EQ(game.changes, (Changes{"Invalid->Splash", "Splash->Loading", "Loading->Connecting"}));
    game.Frames(1);
    EXPECT_EQ(game.SceneName(), "Connecting");
}

TEST(StateMachine, LeavingTheTutorialMarksItPlayed)
{
    Game game;
    ASSERT_TRUE(game.RunUntil(GameState::Tutorial));
    EXPECT_FALSE(core::LocalStoreController::TutorialPlayed());
    game.Fire(core::StateNext{});
    EXPECT_EQ(game.State(), GameState::Connecting);
    EXPECT_TRUE(core::LocalStoreController::TutorialPlayed());
    // Stored on the device: a later run skips it.
    EXPECT_NE(core::testing::ReadBytes(game.folder / "store.json").find("\"tut\":1"), std::string::npos);
}

TEST(StateMachine, BeginASecondTimeChangesNothing)
{
    Game game(true);
    ASSERT_TRUE(game.RunUntil(GameState::Connecting));
    const auto before = game.changes;
    // Tried with a state not yet visited and with the one the game started in: neither may move
    // the running machine or add a change.
    game.Machine().Begin(GameState::Menu);
    game.Machine().Begin(GameState::Splash);
    EXPECT_EQ(game.State(), GameState::Connecting);
    EXPECT_EQ(game.changes, before);
}

// Signals after Connecting, the state each leads to, and whether it was a change at all.
TEST(StateMachine, FollowsTheTransitionTableAndRefusesEveryOtherCommand)
{
    // A refused signal shows as an after equal to that of the row before. The cmd value counts
    // only where next is false.
    struct Step {
        bool next; // StateNext, else StateCommand(cmd)
        StateCmd cmd;
        GameState after;
    };
    // All rows run in one game, each from the state the row before left, so their order matters.
    const Step steps[] = {
        {false, StateCmd::LeaveGame, GameState::Connecting}, // refused
        {false, StateCmd::SkipTutorial, GameState::Connecting}, // refused
        {true, StateCmd::Next, GameState::Menu},
        {true, StateCmd::Next, GameState::Menu}, // refused: no Next from Menu
        {false, StateCmd::ExitMatchmaking, GameState::Menu}, // refused
        {false, StateCmd::StartMatchmaking, GameState::MatchMaking},
        {false, StateCmd::StartMatchmaking, GameState::MatchMaking}, // refused
        {false, StateCmd::ExitMatchmaking, GameState::Menu},
        {false, StateCmd::StartMatchmaking, GameState::MatchMaking},
        {true, StateCmd::Next, GameState::InGame},
        {false, StateCmd::StartMatchmaking, GameState::InGame}, // refused
        {true, StateCmd::Next, GameState::InGame}, // refused
        {false, StateCmd::LeaveGame, GameState::GameOver},
        {false, StateCmd::LeaveGame, GameState::GameOver}, // refused
        {true, StateCmd::Next, GameState::Menu},
    };
    Game game(true);
    ASSERT_TRUE(game.RunUntil(GameState::Connecting));
    // With the server unreachable a stage request ends matchmaking; a challenge request is retried.
    game.Get<match::model::MatchMaking>().FriendChallenge = true;
    Changes expected = game.changes;
    GameState current = GameState::Connecting;
    for (const auto& step : steps) {
        if (step.next)
            game.Fire(core::StateNext{});
        else
            game.Fire(core::StateCommand(step.cmd));
        // A frame passes after each signal, so a state that moved on by itself would be noticed
        // here too.
        game.Frames(1);
        ASSERT_EQ(game.State(), step.after)
            << "after " << (step.next ? "Next" : core::Name(step.cmd)) << " in " << core::Name(current);
        // Only real changes are expected in the record. The first StartMatchmaking from Menu adds
        // "Menu->MatchMaking", its repeat adds nothing. The comparison at the end thus also finds
        // a change that was made and undone within one step.
        if (step.after != current)
            expected.push_back(std::string(core::Name(current)) + "->" + std::string(core::Name(step.after)));
        current = step.after;
    }
    EXPECT_EQ(game.changes, expected);
}

TEST(StateMachine, ConnectingCanGoStraightToMatchmaking)
{
    Game game(true);
    ASSERT_TRUE(game.RunUntil(GameState::Connecting));
    // Goes to the machine directly instead of over the bus; here too the state has changed when
    // the call returns.
    game.Machine().Command(StateCmd::StartMatchmaking);
    EXPECT_EQ(game.State(), GameState::MatchMaking);
    EXPECT_TRUE(game.Get<match::MatchMaking>().IsActive());
    game.Frames(1);
    EXPECT_EQ(game.SceneName(), "Matchmaking");
}

TEST(StateMachine, EnteringTheMenuEachTimeFetchesTheProfileAndAsksFor50FramesLeaving30)
{
    Game game(true);
    ToMenuAfterAFrame(game);
    auto& menu = game.Get<StateMenu>();
    EXPECT_TRUE(menu.IsActive());
    EXPECT_EQ(game.SceneName(), "MainMenu");
    // Each fetch fails against the unreachable server, which the REST client reports.
    ASSERT_TRUE(game.RunUntil([&] { return game.CountLog("GetProfile: ") == 1; }));

    // Leaves the menu and comes back without a frame in between, which must still count as a
    // second visit.
    game.Fire(core::StateCommand(StateCmd::StartMatchmaking));
    EXPECT_FALSE(menu.IsActive());
    game.Fire(core::StateCommand(StateCmd::ExitMatchmaking));
    EXPECT_TRUE(menu.IsActive());
    // The count covers the whole log since the start, so two means one more fetch than after the
    // first visit.
    ASSERT_TRUE(game.RunUntil([&] { return game.CountLog("GetProfile: ") == 2; }));
    // Two entries and the one departure between them; the second visit is still going on, so no
    // further 30 follows.
    EXPECT_EQ(game.platform.TargetFrameRateRequests(), (std::vector<int>{50, 30, 50}));
}

TEST(StateMachine, MatchmakingRunsExactlyWhileInItsState)
{
    Game game(true);
    ToMenuAfterAFrame(game);
    auto& matching = game.Get<match::MatchMaking>();
    EXPECT_FALSE(matching.IsActive());
    game.Fire(core::StateCommand(StateCmd::StartMatchmaking));
    EXPECT_TRUE(matching.IsActive());
    game.Fire(core::StateNext{});
    EXPECT_FALSE(matching.IsActive());
}

TEST(StateMachine, TheGameStateModelRunsExactlyWhileInGame)
{
    Game game(true);
    ToMenuAfterAFrame(game);
    // The model class, not the enum of the same name that the using declaration above brings in.
    auto& model = game.Get<core::model::GameState>();
    game.Fire(core::StateCommand(StateCmd::StartMatchmaking));
    EXPECT_FALSE(model.IsRunning);
    game.Fire(core::StateNext{});
    EXPECT_TRUE(model.IsRunning);
    game.Frames(1);
    EXPECT_EQ(game.SceneName(), "InGame");
    game.Fire(core::StateCommand(StateCmd::LeaveGame));
    EXPECT_FALSE(model.IsRunning);
    game.Frames(1);
    EXPECT_EQ(game.SceneName(), "InGame"); // the game-over plays in the match scene
}

TEST(StateMachine, GameOverPlaysItsAnimationAndTheNextMenuOpensTheStageSelectionOnce)
{
    Game game(true);
    ToMenuAfterAFrame(game);
    int animations = 0;
    // The handler receives UI control events of other kinds as well; the comparison adds 1 for the
    // game-over animation and 0 otherwise.
    game.Bus().Subscribe<core::UIControlEvent>(&animations, [&](const core::UIControlEvent& e) {
        animations += e.kind == core::UIControlEvent::Kind::ShowGameOverAnimation;
    });
    auto& menu = game.Get<StateMenu>();
    game.Fire(core::StateCommand(StateCmd::StartMatchmaking));
    game.Fire(core::StateNext{});
    game.Fire(core::StateCommand(StateCmd::LeaveGame));
    // No frame has run since LeaveGame was fired, so the event was sent during the change itself.
    EXPECT_EQ(animations, 1);
    // Asked before and after the step to the menu, so the true below must come from that step.
    EXPECT_FALSE(menu.OpenStageSelection());
    game.Fire(core::StateNext{});
    EXPECT_EQ(game.State(), GameState::Menu);
    EXPECT_TRUE(menu.OpenStageSelection());
}

TEST(StateMachine, ACommandSentFromAnEnterHandlerThroughASignalIsRefused)
{
    Game game(true);
    ToMenuAfterAFrame(game);
    // Entering GameOver sends such an event, as the test above shows, so this StateNext arrives
    // while that change is still under way.
    game.Bus().Subscribe<core::UIControlEvent>(&game, [&](const core::UIControlEvent&) {
        game.Fire(core::StateNext{}); // GameOver -> Menu would be allowed, but not from here
    });
    game.Fire(core::StateCommand(StateCmd::StartMatchmaking));
    game.Fire(core::StateNext{});
    game.Fire(core::StateCommand(StateCmd::LeaveGame));
    // Menu here would mean that the nested signal had got through.
    EXPECT_EQ(game.State(), GameState::GameOver);
}

TEST(StateMachine, AStageClickStartsMatchmakingOnThatStage)
{
    Game game(true);
    ToMenuAfterAFrame(game);
    auto& model = game.Get<match::model::MatchMaking>();
    // Set beforehand, so that the false below proves the click cleared it.
    model.FriendChallenge = true;
    game.Get<StateMenu>().OnStageClick(5, "friend-ignored");
    EXPECT_EQ(game.State(), GameState::MatchMaking);
    EXPECT_EQ(model.CurrentStage, 5);
    EXPECT_FALSE(model.FriendChallenge);

    // A challenge keeps the stage chosen before.
    game.Get<StateMatchmaking>().SetMatchChallenge("u-9");
    EXPECT_EQ(model.CurrentStage, 5);
    EXPECT_TRUE(model.FriendChallenge);
    EXPECT_EQ(model.FriendId, "u-9");
}

TEST(StateMachine, TheFirstMenuAfterThisSessionsTutorialSendsTheNameAndStartsAMatchOnStageZero)
{
    Game game;
    ASSERT_TRUE(game.RunUntil(GameState::Tutorial));
    auto& data = game.Get<tutorial::model::TutorialData>();
    // Filled in by hand, since no tutorial is played here. The session flag is what makes the
    // coming menu start a match; WasSet marks a name that still has to be sent.
    data.InputName = "Ada";
    data.WasSet = true;
    data.TutorialPlayedInCurrentlySession = true;
    // Any stage but zero would do: the zero found below must then have been set on the way.
    game.Get<match::model::MatchMaking>().CurrentStage = 7;

    game.Fire(core::StateNext{}); // Tutorial -> Connecting
    game.Fire(core::StateNext{}); // Connecting -> Menu
    EXPECT_EQ(game.State(), GameState::Menu);
    // Cleared as the menu is entered, before the frame that starts the match.
    EXPECT_FALSE(data.TutorialPlayedInCurrentlySession);

    game.Frames(1); // the one-frame wait of the first session
    EXPECT_EQ(game.State(), GameState::MatchMaking);
    EXPECT_EQ(game.Get<match::model::MatchMaking>().CurrentStage, 0);
    // The name went out; the change fails against the unreachable server, which the REST
    // client reports. Without an answer the name still waits.
    EXPECT_TRUE(game.RunUntil([&] { return game.CountLog("SetNickname: ") == 1; }));
    game.Frames(2);
    EXPECT_TRUE(data.WasSet);
    EXPECT_EQ(data.InputName, "Ada");

    // Consumed: the next menu visit starts nothing by itself, but sends the name again.
    game.Fire(core::StateCommand(StateCmd::ExitMatchmaking));
    // The failed stage request may have ended matchmaking already; the command is then refused in
    // Menu, and the game is in the menu either way. Three frames are more than the single one
    // after which the first visit started its match, so a second start would show.
    game.Frames(3);
    EXPECT_EQ(game.State(), GameState::Menu);
    EXPECT_TRUE(game.RunUntil([&] { return game.CountLog("SetNickname: ") == 2; }));
}

} // namespace
} // namespace quadlo::app
