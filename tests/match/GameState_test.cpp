/*
 * Checks how a match is kept in step with the server. The scene fetches a record when it starts; a
 * first record with a match turns on polling, and later records arrive through polls, move
 * notices, or the answers to moves and give-ups. Requests are held as promises, so a test decides
 * when and in which order they are answered. Records equal in substance are skipped, except after
 * a refused move, when the board has to be corrected. Ending the scene must leave late answers
 * without effect.
 */
#include "match/GameState.h"

#include "tests/match/SyncFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace quadlo::match {
namespace {

using namespace testing;
using core::ModelChange;
using Cube = RecordingBoard::Cube;
using LocalPlayerInfo = model::ServerGameInfo::LocalPlayerInfo;
using Outcome = model::GameOver::LocalPlayerInfo;

// Player index 0 is A and 1 is B, so Record({A(3), B(3)}) reads as the order of play.
wire::GameMove A(int column)
{
    return {0, column};
}
wire::GameMove B(int column)
{
    return {1, column};
}

// A scene whose first fetch was answered with `first`.
struct Started {
    explicit Started(const wire::GameInfo& first = Record())
    {
        // The pending request is the one the scene sent while it was being built.
        app.api.getGame.Last().promise.Resolve(first);
        app.Pass(2); // past the warm-up
        // A frame of zero length lets the scene see the new time without using up any of the poll
        // interval.
        scene->Frame(0);
    }

    // Answers the newest fetch. Tests with two fetches open pick them by index instead.
    void AnswerFetch(const wire::GameInfo& record) { app.api.getGame.Last().promise.Resolve(record); }

    // Declared before the scene, which is built from it and therefore has to be destroyed first.
    MockApp app;
    std::unique_ptr<SyncScene> scene = std::make_unique<SyncScene>(app);
};

TEST(GameState, WithoutAServerMatchItFetchesOnceAndStartsNothing)
{
    MockApp app;
    SyncScene scene(app);
    ASSERT_EQ(app.api.getGame.Count(), 1u) << "the scene's start fetches once";
    EXPECT_EQ(app.api.getGame[0].user, Me);

    app.api.getGame[0].promise.Resolve(wire::GameInfo{});
    // Thirty seconds are well past the longest poll interval of 10 s, so a running poll would have
    // shown.
    for (int i = 0; i < 30; ++i)
        scene.Frame(1);

    EXPECT_EQ(app.api.getGame.Count(), 1u);
    EXPECT_FALSE(scene.gameState.IsPolling());
    EXPECT_EQ(scene.heard.gameStarts, 0);
    EXPECT_EQ(scene.heard.Count(ModelChange::Kind::ServerGameInfo), 0);
    EXPECT_FALSE(scene.serverGame.IsRemoteGame) << "a scene without a match (the tutorial) stays local play";
    EXPECT_TRUE(app.gameTurn.IsLocalPlayerTurn);

    scene.bus.Fire(core::PubSubEvent(core::PubSubEventType::MoveMade, {}));
    EXPECT_EQ(app.api.getGame.Count(), 1u) << "nothing is followed, so a push fetches nothing";
}

// The failed fetch also has to clear the fetching state, or it would look as if an answer were
// still due.
TEST(GameState, AFailedFetchChangesNothingAndIsLogged)
{
    MockApp app;
    std::vector<std::string> errors;
    core::log::Capture capture([&](core::log::Level level, const std::string& line) {
        if (level == core::log::Level::Error)
            errors.push_back(line);
    });
    SyncScene scene(app);
    app.api.getGame[0].promise.Reject(Unreachable());

    EXPECT_FALSE(scene.gameState.IsFetching());
    EXPECT_FALSE(scene.serverGame.IsRemoteGame);
    EXPECT_EQ(scene.heard.changes.size(), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("connection refused"), std::string::npos);
}

TEST(GameState, TheFirstRecordStartsFollowingTheMatch)
{
    struct Case {
        const char* playerA;
        const char* playerB;
        LocalPlayerInfo local;
        const char* enemy;
    };
    const Case cases[] = {
        {Me, Rival, LocalPlayerInfo::PlayerA, Rival},
        {Rival, Me, LocalPlayerInfo::PlayerB, Rival},
        {Rival, "third-3", LocalPlayerInfo::None, Rival}, // watching someone else's record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerA + std::string(" vs ") + c.playerB);
        MockApp app;
        SyncScene scene(app);
        wire::GameInfo record = Record({A(3), B(3)});
        record.player_a.id = c.playerA;
        record.player_b.id = c.playerB;
        app.api.getGame[0].promise.Resolve(record);

        EXPECT_TRUE(scene.serverGame.IsRemoteGame);
        EXPECT_EQ(scene.serverGame.LocalPlayer, c.local);
        EXPECT_EQ(scene.serverGame.EnemyId, c.enemy);
        EXPECT_EQ(scene.serverGame.GameInfo, record);
        EXPECT_TRUE(scene.gameState.IsPolling());
        ASSERT_EQ(app.api.otherProfile.Count(), 1u);
        EXPECT_EQ(app.api.otherProfile[0].text, c.enemy);

        // Both chose skin 7: player B shows the next one.
        EXPECT_EQ(app.gameCubes.Player, (std::array<int, 2>{7, 8}));
        EXPECT_EQ(app.matchMaking.CurrentStage, 2);
        EXPECT_EQ(scene.heard.gameStarts, 1);
        EXPECT_EQ(scene.heard.Count(ModelChange::Kind::Stage), 1);
        EXPECT_EQ(scene.heard.Count(ModelChange::Kind::ServerGameInfo), 1);

        // The timers and the board follow the record.
        EXPECT_EQ(app.gameTurn.CurrentTurn, 2);
        EXPECT_EQ(app.gameTurn.IsLocalPlayerTurn, c.local == LocalPlayerInfo::PlayerA);
        EXPECT_EQ(scene.board.cubes, (std::vector<Cube>{{0, 3, 0}, {1, 3, 1}}));
    }
}

// The interval is the move time in whole seconds less one, kept between 2 and 10. For 5 s and 999
// ns the fraction is dropped, which leaves 5 - 1 = 4; for 2 s the result 1 is raised to 2.
TEST(GameState, PollIntervalFollowsTheRecordsMoveTime)
{
    struct Case {
        std::int64_t moveTime;
        double seconds;
    };
    const Case cases[] = {
        {0, 2}, // no move yet
        {2 * Second, 2}, // 1 s, raised to the least interval
        {5 * Second + 999, 4}, // whole seconds, less one
        {11 * Second, 10},
        {T0 + 30 * Second, 10}, // a timestamp: the longest interval
    };
    for (const Case& c : cases) {
        wire::GameInfo record;
        record.moveTime = c.moveTime;
        EXPECT_EQ(GameState::PollInterval(record), c.seconds) << c.moveTime;
    }
}

TEST(GameState, PollsWhenTheIntervalHasPassedAndOneFetchAtATime)
{
    MockApp app;
    SyncScene scene(app);
    app.api.getGame[0].promise.Resolve(Record()); // no move yet: every 2 s

    scene.Frame(2.0);
    EXPECT_EQ(app.api.getGame.Count(), 1u) << "the interval must be exceeded, not just reached";
    scene.Frame(0.01);
    ASSERT_EQ(app.api.getGame.Count(), 2u);

    for (int i = 0; i < 3; ++i)
        scene.Frame(1);
    EXPECT_EQ(app.api.getGame.Count(), 2u) << "no poll while the last one is unanswered";

    app.api.getGame[1].promise.Resolve(Record({A(1)})); // a move time: now every 10 s
    // Three seconds went by while the fetch was unanswered, so this frame brings the total to 9.9
    // s, just under the new interval of 10 s; the next 0.2 s exceeds it.
    scene.Frame(6.9);
    EXPECT_EQ(app.api.getGame.Count(), 2u) << "counted from when the last fetch began";
    scene.Frame(0.2);
    EXPECT_EQ(app.api.getGame.Count(), 3u);
}

// A notice does not wait for the open poll, because that answer may have been composed before the
// move. Two fetches can therefore be open at once, and their answers may arrive in either order.
TEST(GameState, AMoveNoticeFetchesAtOnceEvenDuringAPoll)
{
    Started s;
    s.scene->Frame(2.5);
    ASSERT_EQ(s.app.api.getGame.Count(), 2u) << "a poll is under way";

    s.scene->bus.Fire(core::PubSubEvent(core::PubSubEventType::MoveMade, {}));
    EXPECT_EQ(s.app.api.getGame.Count(), 3u);
    for (auto kind : {core::PubSubEventType::Chat, core::PubSubEventType::CamUpdate, core::PubSubEventType::GameStarted,
                      core::PubSubEventType::FriendsAddRemove})
        s.scene->bus.Fire(core::PubSubEvent(kind, {}));
    EXPECT_EQ(s.app.api.getGame.Count(), 3u) << "other notices are not about the board";

    // Both answers are applied as they arrive.
    s.app.api.getGame[2].promise.Resolve(Record({A(2)}));
    s.app.api.getGame[1].promise.Resolve(Record({A(2), B(4)}));
    // The poll was asked first and answered last, but it carries one move more, so it is applied.
    // The order of the requests alone does not decide.
    EXPECT_EQ(s.scene->board.cubes, (std::vector<Cube>{{0, 2, 0}, {1, 4, 0}}));
}

// Clocks, move time and fee differ while the moves are the same. Such a record is neither stored
// nor announced; applying it would shift the timers with every poll.
TEST(GameState, ARecordThatChangesOnlyTimesIsNotApplied)
{
    Started s(Record({A(0)}));
    const double moveEnd = s.app.gameTurn.MoveEndTime;
    const int changes = s.scene->heard.Count(ModelChange::Kind::ServerGameInfo);

    wire::GameInfo later = Record({A(0)});
    later.player_a.time = 5000;
    later.player_b.time = 5000;
    later.moveTime += 3 * Second;
    later.fee = 999;
    s.scene->bus.Fire(core::PubSubEvent(core::PubSubEventType::MoveMade, {}));
    s.AnswerFetch(later);

    EXPECT_EQ(s.scene->heard.Count(ModelChange::Kind::ServerGameInfo), changes);
    // The fee still has the first record's value, which proves that the later record was not
    // stored in silence.
    EXPECT_EQ(s.scene->serverGame.GameInfo.fee, 50);
    EXPECT_EQ(s.app.gameTurn.MoveEndTime, moveEnd) << "the timers keep the first record's times";
}

TEST(GameState, AnAnswerOvertakenByANewerOneIsNotApplied)
{
    Started s;
    s.scene->Frame(2.5); // a poll goes out
    s.scene->bus.Fire(core::PubSubEvent(core::PubSubEventType::MoveMade, {}));
    s.app.api.getGame[2].promise.Resolve(Record({A(5), B(5)}));
    // This answer has one move against the two already shown; applying it would take B's cube off
    // the board until the next fetch.
    s.app.api.getGame[1].promise.Resolve(Record({A(5)})); // asked earlier, answered later

    EXPECT_EQ(s.scene->serverGame.GameInfo.moves.size(), 2u);
    EXPECT_EQ(s.scene->board.cubes, (std::vector<Cube>{{0, 5, 0}, {1, 5, 1}}));
}

TEST(GameState, LocalMovesGoToTheServerAndItsAnswerIsApplied)
{
    Started s;
    ASSERT_TRUE(s.app.gameTurn.IsLocalPlayerTurn);
    s.scene->Drop(4);
    ASSERT_EQ(s.app.api.move.Count(), 1u);
    EXPECT_EQ(s.app.api.move[0].user, Me);
    EXPECT_EQ(s.app.api.move[0].a, 4);
    // The turn passes with the drop itself, before the server has answered, so the player cannot
    // drop twice.
    EXPECT_FALSE(s.app.gameTurn.IsLocalPlayerTurn);

    s.app.api.move[0].promise.Resolve(Record({A(4)}));
    EXPECT_EQ(s.scene->serverGame.GameInfo.moves.size(), 1u);
    EXPECT_EQ(s.scene->board.cubes, (std::vector<Cube>{{0, 4, 0}})) << "the board already showed it";
    // An answer that matches the board must not trigger a rebuild, which would make the cubes
    // flicker at each move.
    EXPECT_EQ(s.scene->board.clears, 0);

    // The opponent's move replayed from the next record is not sent back.
    s.scene->bus.Fire(core::PubSubEvent(core::PubSubEventType::MoveMade, {}));
    s.AnswerFetch(Record({A(4), B(4)}));
    EXPECT_EQ(s.scene->board.cubes.size(), 2u);
    // Replayed moves are announced like local ones but marked remote. Sending those on would echo
    // the opponent's move back as our own.
    EXPECT_EQ(s.app.api.move.Count(), 1u);
    EXPECT_TRUE(s.app.gameTurn.IsLocalPlayerTurn);
}

// The fetched record equals the stored one and would normally be skipped. After a refusal it has
// to be applied all the same, since the board is one cube ahead of it.
TEST(GameState, ARefusedMoveIsTakenBackFromTheBoardAtOnce)
{
    Started s(Record({A(1), B(1)}));
    const auto fetches = s.app.api.getGame.Count();
    s.scene->Drop(2);
    ASSERT_EQ(s.scene->board.cubes.size(), 3u);

    s.app.api.move[0].promise.Reject({"move refused", 409, "{\"error\":\"not your turn\"}"});
    ASSERT_EQ(s.app.api.getGame.Count(), fetches + 1) << "the server's record is fetched at once";
    s.AnswerFetch(Record({A(1), B(1)})); // unchanged: the server never took the move

    EXPECT_EQ(s.scene->board.cubes, (std::vector<Cube>{{0, 1, 0}, {1, 1, 1}}));
    EXPECT_EQ(s.scene->moves.CurrentMoves().size(), 2u);
    EXPECT_TRUE(s.app.gameTurn.IsLocalPlayerTurn) << "the turn is the player's again";
}

TEST(GameState, ARefusedWinningDropTakesBackTheWin)
{
    // B's last cube goes to column 5, so B has no line of its own and A needs just column 3 to
    // win.
    Started s(Record({A(0), B(6), A(1), B(6), A(2), B(5)}));
    s.scene->Drop(3);
    ASSERT_TRUE(s.scene->gameOver.IsGameOver) << "the rules see four in a row at once";
    ASSERT_EQ(s.scene->gameOver.LocalPlayer, Outcome::Win);

    s.app.api.move[0].promise.Reject({"move refused", 409, ""});
    s.AnswerFetch(Record({A(0), B(6), A(1), B(6), A(2), B(5)}));

    EXPECT_FALSE(s.scene->gameOver.IsGameOver);
    EXPECT_EQ(s.scene->board.cubes.size(), 6u);
    // The match goes on after the win is withdrawn, so the opponent's moves must still be polled
    // for.
    EXPECT_TRUE(s.scene->gameState.IsPolling());
}

// The need for a correction has to outlive a failed fetch. Move and fetch both fail, the third
// cube stays for now, and the next record that arrives removes it, even though that record is
// unchanged.
TEST(GameState, ARefusedMoveIsTakenBackByTheNextRecordWhenTheFetchFails)
{
    Started s(Record({A(1), B(1)}));
    s.scene->Drop(2);
    s.app.api.move[0].promise.Reject(Unreachable());
    s.app.api.getGame.Last().promise.Reject(Unreachable());
    ASSERT_EQ(s.scene->board.cubes.size(), 3u);

    // Eleven seconds exceed the longest interval, so a poll is certain to go out.
    s.scene->Frame(11); // the next poll
    s.AnswerFetch(Record({A(1), B(1)}));
    EXPECT_EQ(s.scene->board.cubes.size(), 2u);

    // Once corrected, unchanged records are left alone again.
    const int clears = s.scene->board.clears;
    s.scene->Frame(11);
    s.AnswerFetch(Record({A(1), B(1)}));
    EXPECT_EQ(s.scene->board.clears, clears);
}

TEST(GameState, TheOutcomeOfAGiveUpComesFromTheRecord)
{
    struct Case {
        int winner;
        Outcome outcome;
        bool gaveUp;
    };
    const Case cases[] = {{0, Outcome::Win, true}, {1, Outcome::Loose, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winner);
        Started s(Record({A(0), B(1)}));
        // The moves are the same as before and only the gameover part differs, which is enough for
        // the record to count as changed.
        wire::GameInfo over = Record({A(0), B(1)});
        over.gameover = {c.winner, true, false, false, {}};
        s.scene->bus.Fire(core::PubSubEvent(core::PubSubEventType::MoveMade, {}));
        s.AnswerFetch(over);

        EXPECT_TRUE(s.scene->gameOver.IsGameOver);
        EXPECT_EQ(s.scene->gameOver.LocalPlayer, c.outcome);
        EXPECT_EQ(s.scene->gameOver.OpponentGaveUp, c.gaveUp);
        EXPECT_TRUE(s.scene->board.lit.empty()) << "a give-up has no line";
        EXPECT_EQ(s.scene->heard.gameOvers, 1);
        EXPECT_FALSE(s.scene->gameState.IsPolling());
    }
}

// The check for a finished game must also run for records that are otherwise skipped as unchanged.
// Here the second answer equals the first, and polling would go on forever if the comparison
// returned early.
TEST(GameState, OnlyALaterRecordOfAFinishedGameStopsPolling)
{
    wire::GameInfo over = Record({A(0)});
    over.gameover.over = true;
    Started s(over);
    EXPECT_TRUE(s.scene->gameState.IsPolling()) << "the first record of a match never stops polling";

    s.scene->Frame(11);
    s.AnswerFetch(over); // unchanged, yet over
    EXPECT_FALSE(s.scene->gameState.IsPolling());
    const auto fetches = s.app.api.getGame.Count();
    s.scene->Frame(30);
    EXPECT_EQ(s.app.api.getGame.Count(), fetches);
}

TEST(GameState, GivingUpSendsTheRequestAndAppliesTheAnswer)
{
    Started s(Record({A(0)}));
    s.scene->gameState.SendGiveup();
    ASSERT_EQ(s.app.api.giveup.Count(), 1u);
    EXPECT_EQ(s.app.api.giveup[0].user, Me);

    wire::GameInfo over = Record({A(0)});
    over.gameover = {1, true, false, false, {}};
    // The answer to the request is a full record and takes the same path as a fetched one. Winner
    // 1 is B, so the local A has lost, and polling ends without another fetch.
    s.app.api.giveup[0].promise.Resolve(over);
    EXPECT_EQ(s.scene->gameOver.LocalPlayer, Outcome::Loose);
    EXPECT_FALSE(s.scene->gameState.IsPolling());
}

// Nothing is announced and the match carries on, so the player can keep playing or try again.
TEST(GameState, AFailedGiveUpIsSilent)
{
    Started s(Record({A(0)}));
    const auto heard = s.scene->heard.changes.size();
    s.scene->gameState.SendGiveup();
    s.app.api.giveup[0].promise.Reject(Unreachable());
    EXPECT_FALSE(s.scene->gameOver.IsGameOver);
    EXPECT_TRUE(s.scene->gameState.IsPolling());
    EXPECT_EQ(s.scene->heard.changes.size(), heard);
}

// Following stops with the request, while the change of state waits for the confirmation. In
// between, neither a notice nor a local move may reach the server.
TEST(GameState, LeavingStopsFollowingAndGoesOnOnceTheServerConfirmed)
{
    wire::GameInfo over = Record({A(0)});
    over.gameover.over = true;
    Started s(over);
    s.scene->gameState.LeaveAndNextState();
    ASSERT_EQ(s.app.api.leave.Count(), 1u);
    EXPECT_EQ(s.app.api.leave[0].user, Me);
    EXPECT_FALSE(s.scene->gameState.IsPolling());
    EXPECT_EQ(s.scene->heard.stateNexts, 0) << "not before the server confirmed";

    const auto fetches = s.app.api.getGame.Count();
    s.scene->bus.Fire(core::PubSubEvent(core::PubSubEventType::MoveMade, {}));
    // Marked as not remote, so this move would be sent if the match were still followed.
    s.scene->bus.Fire(core::MoveAdded{false, {0, 3}, 0});
    EXPECT_EQ(s.app.api.getGame.Count(), fetches);
    EXPECT_EQ(s.app.api.move.Count(), 0u);

    s.app.api.leave[0].promise.Resolve();
    EXPECT_EQ(s.scene->heard.stateNexts, 1);
}

TEST(GameState, AFailedLeaveStaysInTheGameOverState)
{
    Started s;
    s.scene->gameState.LeaveAndNextState();
    s.app.api.leave[0].promise.Reject(Unreachable());
    EXPECT_EQ(s.scene->heard.stateNexts, 0);

    // The quit button may be pressed again.
    s.scene->gameState.LeaveAndNextState();
    // The second press made a new request; the failed one stays at index 0.
    s.app.api.leave[1].promise.Resolve();
    EXPECT_EQ(s.scene->heard.stateNexts, 1);
}

// Four requests are open when the scene goes: a move, a poll, a give-up and a leave. The app
// outlives the scene and answers them afterwards, so a callback still bound to the scene would
// reach destroyed objects.
TEST(GameState, AnswersAfterTheSceneEndedAreDropped)
{
    Started s(Record({A(1), B(1)}));
    s.scene->Drop(2);
    s.scene->Frame(11);
    s.scene->gameState.SendGiveup();
    s.scene->gameState.LeaveAndNextState();
    int stateNexts = 0;
    // Counted on the app's bus, because the scene's own record of events is destroyed along with
    // it.
    s.app.bus.Subscribe<core::StateNext>(&stateNexts, [&](const core::StateNext&) { ++stateNexts; });
    ASSERT_EQ(s.app.api.getGame.PendingCount(), 1u);
    ASSERT_EQ(s.app.api.move.PendingCount(), 1u);

    s.scene.reset();
    s.app.api.getGame.Last().promise.Resolve(Record({A(1), B(1), A(2), B(2)}));
    s.app.api.giveup.Last().promise.Resolve(Record({A(1), B(1)}));
    s.app.api.leave.Last().promise.Resolve();
    // In a living scene this refusal would fetch the record at once, hence the check for pending
    // fetches below.
    s.app.api.move.Last().promise.Reject(Unreachable());
    EXPECT_EQ(stateNexts, 0);
    EXPECT_EQ(s.app.api.getGame.PendingCount(), 0u) << "a refused move after the scene fetches nothing";
}

} // namespace
} // namespace quadlo::match
