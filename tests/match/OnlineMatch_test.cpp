// Match play and matchmaking against the real server over HTTP and the push channel.

#include "tests/match/OnlineMatchFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quadlo::match {
namespace {

using namespace testing;
using Cube = RecordingBoard::Cube;
using LocalPlayerInfo = model::ServerGameInfo::LocalPlayerInfo;
using Outcome = model::GameOver::LocalPlayerInfo;

// Compares whole request lines, method and query included, so a request with another value does
// not count.
bool Contains(const std::vector<std::string>& seen, const std::string& request)
{
    return std::find(seen.begin(), seen.end(), request) != seen.end();
}

TEST(MatchMaking, FindsAnOpponentOnTheServerAndFetchesTheGame)
{
    OnlineMatch m;
    const std::string me = m.app.Id();
    const auto seen = m.server.Seen("/user/" + me + "/match/");
    // Just two requests: one before the rival was there, one that found the match. Matchmaking
    // stops asking after that.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "GET /user/" + me + "/match/0?d=0");
    EXPECT_EQ(seen[1], "GET /user/" + me + "/match/0?d=2") << "the second request after the poll interval";

    EXPECT_EQ(m.app.matchMakingResult.Fee, 50) << "stage 0's stake";
    EXPECT_EQ(m.app.matchMakingResult.StartTime, m.rival.Game().startTime);
    EXPECT_EQ(m.app.otherProfileModel.Nick, "Rival");
}

TEST(GameState, BothSidesSeeEachOthersMovesThroughTheServer)
{
    OnlineMatch m;
    SyncScene& s = *m.scene;
    EXPECT_EQ(s.serverGame.LocalPlayer, LocalPlayerInfo::PlayerA) << "the device waited longer";
    EXPECT_EQ(s.serverGame.EnemyId, m.rival.player.id);
    EXPECT_EQ(s.heard.gameStarts, 1);
    ASSERT_TRUE(m.app.gameTurn.IsLocalPlayerTurn);
    ASSERT_FALSE(m.app.gameTurn.WarmUp);

    // The server's record holds the player and the column, so this drop is expected there as {0,
    // 3}.
    s.Drop(3);
    ASSERT_TRUE(m.UntilMoves(1));
    EXPECT_EQ(m.rival.Game().moves, (std::vector<wire::GameMove>{{0, 3}})) << "the other side fetches it";

    ASSERT_EQ(m.rival.Move(4), 200);
    ASSERT_TRUE(m.UntilMoves(2)) << "the push makes the device fetch at once; no clock moved";
    // A cube is player, column and height; both columns were empty, so both cubes lie at height 0.
    EXPECT_EQ(s.board.cubes, (std::vector<Cube>{{0, 3, 0}, {1, 4, 0}}));
    EXPECT_TRUE(m.app.gameTurn.IsLocalPlayerTurn);
    EXPECT_EQ(m.app.gameTurn.CurrentTurn, 2);
}

TEST(GameState, AMoveMadeWhileThePushChannelWasDownIsFetchedWhenItOpensAgain)
{
    OnlineMatch m;
    SyncScene& s = *m.scene;
    s.Drop(3);
    ASSERT_TRUE(m.UntilMoves(1));

    // A restart drops the device's socket; the match stays in the server's database.
    m.server.Stop();
    m.server.Start();
    // The device must have noticed the closed socket before the rival moves. Otherwise the old
    // Opened state could also satisfy the wait for the channel further down.
    ASSERT_TRUE(m.app.Until([&] { return m.app.device.pubSub.State() != backend::PubSubState::Opened; }, &s));
    ASSERT_EQ(m.rival.Move(4), 200) << "pushed to no socket of the device";

    // The channel opens again after its wait, well before the next poll is due.
    s.Frame(backend::PubSub::WaitSeconds + 0.1);
    ASSERT_TRUE(m.app.Until([&] { return m.app.device.pubSub.State() == backend::PubSubState::Opened; }, &s));
    // Rules out the regular poll as the cause: the scene has run 1.5 seconds in the fixture and
    // WaitSeconds + 0.1 here, which makes WaitSeconds + 1.6 and has to be less than the poll
    // interval.
    ASSERT_LT(backend::PubSub::WaitSeconds + 1.6, GameState::PollInterval(s.serverGame.GameInfo));
    ASSERT_TRUE(m.UntilMoves(2)) << "fetched when the channel opened; no clock moved";
    EXPECT_EQ(s.board.cubes, (std::vector<Cube>{{0, 3, 0}, {1, 4, 0}}));
    EXPECT_TRUE(m.app.gameTurn.IsLocalPlayerTurn);
}

TEST(GameState, AMoveTheServerRefusesDisappearsAndTheOpponentNeverSeesIt)
{
    OnlineMatch m;
    SyncScene& s = *m.scene;
    // The server's turn ran out while the device's clock lagged: it still thinks it may move.
    m.server.Advance(std::chrono::seconds(25));
    ASSERT_TRUE(m.app.gameTurn.IsLocalPlayerTurn);

    s.Drop(2);
    // The cube is shown at once, before the server has answered; the refusal then has to take it
    // off the board and out of the move list.
    ASSERT_EQ(s.board.cubes.size(), 1u);
    ASSERT_TRUE(m.app.Until([&] { return s.board.cubes.empty(); }, &s)) << "the refused cube goes at once";
    EXPECT_TRUE(s.moves.CurrentMoves().empty());
    EXPECT_TRUE(m.rival.Game().moves.empty());
    EXPECT_GE(m.app.device.CountLog("Move: "), 1) << "the client reports the refusal";
}

TEST(GameState, GivingUpEndsTheMatchOnBothSidesAndLeavingGoesOn)
{
    OnlineMatch m;
    SyncScene& s = *m.scene;
    // A move each first: a match given up before that is called off as a draw.
    s.Drop(0);
    ASSERT_TRUE(m.UntilMoves(1));
    ASSERT_EQ(m.rival.Move(1), 200);
    ASSERT_TRUE(m.UntilMoves(2));
    s.gameState.SendGiveup();
    ASSERT_TRUE(m.app.Until([&] { return s.gameOver.IsGameOver; }, &s));
    EXPECT_EQ(s.gameOver.LocalPlayer, Outcome::Loose);
    // A finished match has nothing more to fetch, so polling has to stop.
    EXPECT_FALSE(s.gameState.IsPolling());
    const wire::GameInfo seen = m.rival.Game();
    EXPECT_TRUE(seen.gameover.over);
    // The device is player A, number 0, so its giving up makes player 1 the winner.
    EXPECT_EQ(seen.gameover.winner, 1);

    s.gameState.LeaveAndNextState();
    // The scene may go on only once, and after that the server has no match for this user, hence
    // the 404 below.
    ASSERT_TRUE(m.app.Until([&] { return s.heard.stateNexts == 1; }, &s));
    EXPECT_EQ(
        m.server.Http("GET", "/user/" + m.app.Id() + "/game", "", core::LocalStoreController::SessionToken()).status,
        404)
        << "the device has no match any more";
}

TEST(GameState, AMatchGivenUpBeforeBothMovedEndsAsADrawOnTheDevice)
{
    OnlineMatch m;
    SyncScene& s = *m.scene;
    s.Drop(0);
    ASSERT_TRUE(m.UntilMoves(1));
    // Just one move has been made, so the rival's giving up calls the match off. The device must
    // then show a draw and not report that the opponent gave up.
    ASSERT_EQ(m.rival.GiveUp(), 200);
    ASSERT_TRUE(m.app.Until([&] { return s.gameOver.IsGameOver; }, &s));
    EXPECT_EQ(s.gameOver.LocalPlayer, Outcome::Draw) << "called off: the stakes went back";
    EXPECT_FALSE(s.gameOver.OpponentGaveUp);
    EXPECT_TRUE(s.board.lit.empty());
}

TEST(GameState, TheOpponentGivingUpIsAWinWithoutALine)
{
    OnlineMatch m;
    SyncScene& s = *m.scene;
    s.Drop(0);
    ASSERT_TRUE(m.UntilMoves(1));
    ASSERT_EQ(m.rival.Move(1), 200);
    ASSERT_TRUE(m.UntilMoves(2));
    // Both sides have moved by now, so the same request that ended in a draw above makes the
    // device the winner.
    ASSERT_EQ(m.rival.GiveUp(), 200);
    ASSERT_TRUE(m.app.Until([&] { return s.gameOver.IsGameOver; }, &s));
    EXPECT_EQ(s.gameOver.LocalPlayer, Outcome::Win);
    EXPECT_TRUE(s.gameOver.OpponentGaveUp);
    // No four in a row ended the match, so no cells may be lit.
    EXPECT_TRUE(s.board.lit.empty());
}

TEST(SpectatorMode, AimsTravelBetweenTheSidesThroughTheServer)
{
    OnlineMatch m;
    SyncScene& s = *m.scene;
    s.selection.SetCurrentColumn(5);
    // A frame without time is enough for the new selection to be noticed and sent; LastColumn
    // turns to 5 once the server has accepted it.
    s.Frame(0);
    ASSERT_TRUE(m.app.Until([&] { return s.spectator.LastColumn() == 5; }, &s)) << "the server accepted the aim";
    EXPECT_TRUE(
        Contains(m.server.Seen("/user/" + m.app.Id() + "/game/cam"), "GET /user/" + m.app.Id() + "/game/cam?v=5"));

    // The drop hands the turn to the rival; from then on the rival's aim, not the local player,
    // moves the selection.
    s.Drop(1);
    ASSERT_TRUE(m.UntilMoves(1));
    ASSERT_EQ(m.rival.player.Get(m.server, "/game/cam?v=6").status, 200);
    ASSERT_TRUE(m.app.Until([&] { return s.selection.CurrentColumn() == 6; }, &s))
        << "the opponent's aim moves the selection here";
}

TEST(GameState, AMatchAgainstABotIsPlayedToItsEnd)
{
    // A bot may step in after 3 seconds. The requests go out with d=0, 2 and 4, so the third is
    // the first one past that time.
    ServerProcess server(ServerOptions(3));
    OnlineApp app(server);
    app.matching.StartMatching();
    const std::string matchRequests = "/user/" + app.Id() + "/match/";
    // A poll is answered once the matching polls on or has asked for the game it found.
    const auto answered = [&] {
        // The server sees a request before the device has its answer. Moving the clock on in
        // between would mix up the polls, so the loop waits for a sign that the answer was
        // handled.
        return app.matching.IsPolling() || !server.Seen("/user/" + app.Id() + "/game").empty();
    };
    // Makes at most three rounds. Round n waits for the nth request and its answer, then passes
    // one interval; it ends early once a name has arrived.
    for (std::size_t asked = 1; asked < 4 && app.otherProfileModel.Nick.empty(); ++asked) {
        ASSERT_TRUE(app.Until([&] { return server.Seen(matchRequests).size() == asked && answered(); }));
        app.Pass(MatchMaking::PollIntervalSeconds + 0.01);
    }
    // The name may still be on its way when the loop ends, so it is waited for without moving the
    // clocks.
    ASSERT_TRUE(app.Until([&] { return !app.otherProfileModel.Nick.empty(); }));
    EXPECT_EQ(server.Seen(matchRequests).back(), "GET " + matchRequests + "0?d=4") << "after the bot time";
    ASSERT_FALSE(app.otherProfileModel.Nick.empty()) << "a bot took the empty seat";
    app.matching.EndMatchMaking();

    SyncScene s(app);
    ASSERT_TRUE(app.Until([&] { return !s.serverGame.GameInfo.gameid.empty(); }, &s));
    ASSERT_EQ(s.serverGame.LocalPlayer, LocalPlayerInfo::PlayerA);
    s.Frame(1.5);

    // The limit keeps a match that gets stuck from running forever; the check on the server's
    // record after the loop then fails.
    for (int step = 0; step < 400 && !s.serverGame.IsGameOver(); ++step) {
        const std::size_t known = s.serverGame.GameInfo.moves.size();
        if (app.gameTurn.IsLocalPlayerTurn) {
            int column = 0;
            // A negative height means the column is full. While the match runs there is a free
            // column, so the search ends; it takes the first one from the left.
            while (s.logic.GetNextHeightInColumn(column) < 0)
                ++column;
            s.Drop(column);
            ASSERT_TRUE(app.Until([&] { return s.serverGame.GameInfo.moves.size() > known; }, &s));
        } else {
            s.Frame(1); // the bot thinks on the server's clock
            // The server is asked directly whether the bot has moved. Waiting in Until without a
            // new move would run to the network deadline, as no clock moves there.
            if (app.ServerRecord().moves.size() > known) {
                ASSERT_TRUE(app.Until([&] { return s.serverGame.GameInfo.moves.size() > known; }, &s));
            }
        }
    }
    const wire::GameInfo last = app.ServerRecord();
    ASSERT_TRUE(last.gameover.over);
    // Compares the whole record, so a move or result the device missed would show.
    EXPECT_EQ(s.serverGame.GameInfo, last) << "the device ends on the server's record";
    ASSERT_TRUE(s.gameOver.IsGameOver);
    // The device was checked to be player A above, so winner 0 is its own win. A draw is tested
    // first because the winner says nothing then.
    const Outcome expected = last.gameover.draw ? Outcome::Draw
        : last.gameover.winner == 0             ? Outcome::Win
                                                : Outcome::Loose;
    EXPECT_EQ(s.gameOver.LocalPlayer, expected);
    EXPECT_EQ(s.board.cubes.size(), last.moves.size());

    s.gameState.LeaveAndNextState();
    EXPECT_TRUE(app.Until([&] { return s.heard.stateNexts == 1; }, &s));
}

TEST(GameState, ARestartedDeviceFindsItsRunningMatchAndRebuildsTheBoard)
{
    ServerProcess server(ServerOptions());
    // Outlives both devices, since the second one has to find the files the first one left.
    core::testing::TempFolder folder;
    Opponent rival(server, "Rival");
    std::string gameId;
    {
        OnlineApp app(server, folder.Path());
        app.matching.StartMatching();
        ASSERT_TRUE(app.Until([&] { return app.matching.IsPolling(); }));
        gameId = rival.Poll();
        ASSERT_FALSE(gameId.empty());
        app.Pass(MatchMaking::PollIntervalSeconds + 0.01);
        ASSERT_TRUE(app.Until([&] { return !app.otherProfileModel.Nick.empty(); }));
        // Declared after the app, so it is destroyed before the app whose parts it uses.
        SyncScene s(app);
        ASSERT_TRUE(app.Until([&] { return s.serverGame.GameInfo.gameid == gameId; }, &s));
        s.Frame(1.5);
        s.Drop(3);
        ASSERT_TRUE(app.Until([&] { return s.serverGame.GameInfo.moves.size() == 1; }, &s));
        // The rival plays the same column, so the rebuilt board shows whether heights are restored
        // too: the second cube has to lie at height 1.
        ASSERT_EQ(rival.Move(3), 200);
        ASSERT_TRUE(app.Until([&] { return s.serverGame.GameInfo.moves.size() == 2; }, &s));
    } // the app is closed in the middle of the match

    // The same folder makes this the same user to the server, which is how the running match is
    // found again.
    OnlineApp again(server, folder.Path());
    again.matching.StartMatching();
    ASSERT_TRUE(again.Until([&] { return again.otherProfileModel.Nick == "Rival"; }))
        << "the first stage request names the running match";
    // The match came with the first answer, so no further poll may be planned.
    EXPECT_FALSE(again.matching.IsPolling());
    SyncScene s(again);
    ASSERT_TRUE(again.Until([&] { return s.serverGame.GameInfo.gameid == gameId; }, &s));
    EXPECT_EQ(s.board.cubes, (std::vector<Cube>{{0, 3, 0}, {1, 3, 1}}));
    EXPECT_TRUE(again.gameTurn.IsLocalPlayerTurn);
}

} // namespace
} // namespace quadlo::match
