/*
 * Pins how a time stamp becomes a turn number and what moves and run-out turns do to a match.
 * Times are in nanoseconds, while the turn length is set in milliseconds. Even turns belong to
 * player 0 and odd ones to player 1. Turns count from startTime until a move is applied; ApplyTurn
 * then makes the time of the move the new base, so later lookups depend on the moves applied
 * before them.
 */
#include "server/game/Match.h"

#include <gtest/gtest.h>

namespace quadlo::server::game {
namespace {

constexpr std::int64_t S = 1'000'000'000; // one second
constexpr std::int64_t Start = 100 * S;
constexpr std::int64_t Grace = 1 * S;

Match Fresh()
{
    Match match;
    match.id = "m";
    match.players = {"alice", "bob"};
    match.moveMs = 10'000;
    match.startTime = Start;
    return match;
}

TEST(Match, TurnsRunOutLikeTheClientTimer)
{
    auto match = Fresh();
    struct Case {
        std::int64_t at;
        std::int64_t turn;
    };
    // A turn includes its last nanosecond: at start + 10 s turn 0 still runs, and 1 ns later turn
    // 1 begins. Times before the start give turn 0, not a negative number.
    const Case cases[] = {
        {Start - 5 * S, 0},      {Start, 0},          {Start + 10 * S, 0},
        {Start + 10 * S + 1, 1}, {Start + 20 * S, 1}, {Start + 25 * S, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(match.TurnAt(c.at), c.turn) << "at start + " << (c.at - Start) / 1e9 << " s";
}

TEST(Match, MoveCountsFromTheStartOfTheSendersTurnUntilItsGraceEnds)
{
    auto match = Fresh();
    struct Case {
        const char* what;
        std::int64_t at;
        int player;
        std::optional<std::int64_t> turn;
    };
    // The grace stretches a turn past its end, so just after 10 s both B's move for turn 1 and A's
    // late one for turn 0 count. It does not open a later turn early: at 19.5 s A is refused,
    // though turn 2 is half a second away.
    const Case cases[] = {
        {"A long before the start", Start - 2 * S, 0, std::nullopt},
        {"A just before the start", Start - S / 2, 0, 0},
        {"B during A's first turn", Start + 5 * S, 1, std::nullopt},
        {"A in its turn", Start + 5 * S, 0, 0},
        {"B exactly at the end of A's turn", Start + 10 * S, 1, std::nullopt},
        {"B as its turn begins", Start + 10 * S + 1, 1, 1},
        {"A late within the grace", Start + 10 * S + S / 2, 0, 0},
        {"A after the grace", Start + 11 * S + S / 2, 0, std::nullopt},
        {"B in its turn", Start + 11 * S + S / 2, 1, 1},
        {"A early while B's turn still runs", Start + 19 * S + S / 2, 0, std::nullopt},
        {"A at the start of its next turn", Start + 20 * S + 1, 0, 2},
        {"someone else", Start + 5 * S, -1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TurnForMove(match, c.player, c.at, Grace), c.turn) << c.what;
}

TEST(Match, NoMoveCountsInAFinishedMatch)
{
    auto match = Fresh();
    match.gameover.over = true;
    EXPECT_EQ(TurnForMove(match, 0, Start + S, Grace), std::nullopt);
    // At 1000 s A's third run-out is long past, so without the finished flag player 0 would be
    // named here.
    EXPECT_EQ(TimeoutLoser(match, Start + 1000 * S, Grace, 3), std::nullopt);
}

TEST(Match, TurnsSkippedBeforeAMoveCountAsTimeOutsOfTheirPlayers)
{
    auto match = Fresh();
    // The mover's own count ends at 0 and B's at 1, while moveCount becomes the applied turn plus
    // one.
    ApplyTurn(match, 0, 3, 2, Start + 21 * S); // A's turn 0 and B's turn 1 ran out
    EXPECT_EQ(match.moveCount, 3);
    EXPECT_EQ(match.moveTime, Start + 21 * S);
    EXPECT_EQ(match.timeouts, (std::array<int, 2>{0, 1}));
    ASSERT_EQ(match.moves.size(), 1u);
    EXPECT_EQ(match.moves[0].player, 0);
    // B's turn 3 began with the move; the next turn after it is A's again.
    EXPECT_EQ(match.TurnAt(Start + 25 * S), 3);
    EXPECT_EQ(match.TurnAt(Start + 32 * S), 4);
    ApplyTurn(match, 0, 4, 4, Start + 32 * S); // B ran out again: two in a row
    EXPECT_EQ(match.timeouts, (std::array<int, 2>{0, 2}));
    // Skipped turns raise moveCount but leave no entry in moves, hence 5 against 2.
    EXPECT_EQ(match.Record().moveCount, 5);
    EXPECT_EQ(match.Record().moves.size(), 2u);
}

TEST(Match, ThreeTurnsInARowRunOutLoseOnceTheGraceHasPassed)
{
    auto match = Fresh();
    // A's turns 0, 2 and 4 run out; the fifth turn ends at start + 50 s.
    auto decided = Start + 50 * S + Grace;
    EXPECT_EQ(TimeoutLoser(match, decided, Grace, 3), std::nullopt);
    EXPECT_EQ(TimeoutLoser(match, decided + 1, Grace, 3), 0);
    EXPECT_EQ(NextTimeoutDecision(match, Grace, 3), decided + 1);

    // B already let two run out before A's last move: B's next turn decides.
    ApplyTurn(match, 0, 1, 4, Start + 45 * S);
    match.timeouts = {0, 2};
    // The move at 45 s starts B's turn 5, which ends at 55 s; with 1 s of grace the third run-out
    // stands from 56 s + 1 ns.
    EXPECT_EQ(NextTimeoutDecision(match, Grace, 3), Start + 55 * S + Grace + 1);
    EXPECT_EQ(TimeoutLoser(match, Start + 56 * S + 1, Grace, 3), 1);
}

TEST(Match, RecordCarriesBothPlayersMoveTimeAndEveryMovesPlayer)
{
    auto match = Fresh();
    match.stageId = 4;
    match.fee = 250;
    match.cubes = {3, 7};
    ApplyTurn(match, 0, 2, 0, Start + S);
    ApplyTurn(match, 0, 5, 2, Start + 22 * S);
    auto record = match.Record();
    EXPECT_EQ(record.gameid, "m");
    EXPECT_EQ(record.player_a.id, "alice");
    EXPECT_EQ(record.player_b.time, 10'000);
    EXPECT_EQ(record.player_b.cubeid, 7);
    EXPECT_EQ(record.moveCount, 3);
    EXPECT_EQ(record.moveTime, Start + 22 * S);
    EXPECT_EQ(record.startTime, Start);
    ASSERT_EQ(record.moves.size(), 2u);
    EXPECT_EQ(record.moves[1].p, 0);
    EXPECT_EQ(record.moves[1].c, 5);
    EXPECT_EQ(record.fee, 250);
}

} // namespace
} // namespace quadlo::server::game
