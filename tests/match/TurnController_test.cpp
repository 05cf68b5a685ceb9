/*
 * Checks how the turn model gets its turn number, side, times and warm-up flag from a server
 * record, from moves and from passing time. A test builds a field, applies a record to it, runs
 * frames and reads the model. The time per move is given in milliseconds, while the model keeps
 * seconds of device time. Without a usable time per move the turn changes only through moves and
 * records.
 */
#include "match/TurnController.h"

#include "core/Log.h"
#include "tests/match/MatchFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace quadlo::match {
namespace {

using core::ModelChange;
using fixture::MatchScene;

// The turn number still counts the move; only the side stays local, because there is no record
// that names the players.
TEST(TurnController, WithoutARecordEveryTurnIsLocalAndNoTimerRuns)
{
    MatchScene match(MatchScene::Flat(7, 6));
    auto& turn = match.Get<model::GameTurn>();
    EXPECT_TRUE(turn.IsLocalPlayerTurn);
    match.Play(3);
    ASSERT_EQ(match.added.size(), 1u);
    EXPECT_EQ(turn.CurrentTurn, 1);
    EXPECT_TRUE(turn.IsLocalPlayerTurn) << "local play: the device moves for both players";
    match.Run(120);
    EXPECT_EQ(turn.CurrentTurn, 1) << "no record, no timer";
}

TEST(TurnController, ARecordSetsTimersFromTheServerClockLessTheOffset)
{
    MatchScene match(MatchScene::Flat(7, 6, 15000));
    match.offset.seconds = 10; // the server runs 10 s ahead
    const double now = match.Get<TurnController>().GetTime();

    wire::GameInfo fresh = match.Record({}, 3);
    match.Apply(fresh);
    auto& turn = match.Get<model::GameTurn>();
    EXPECT_NEAR(turn.StartTime, now + 3, 1e-3);
    EXPECT_TRUE(turn.WarmUp);
    EXPECT_DOUBLE_EQ(turn.MoveTime, turn.StartTime) << "before the first move the turn begins at the start";
    EXPECT_DOUBLE_EQ(turn.MoveEndTime, turn.StartTime + 15);
    EXPECT_EQ(turn.CurrentTurn, 0);

    // The start lies 30 s back, so a 15 s turn counted from there would have ended long ago. With
    // moves in the record the turn is counted from the last move instead, and the turn number is
    // the number of moves.
    wire::GameInfo moved = match.Record({{0, 3}, {1, 4}, {0, 3}}, -30);
    match.Apply(moved);
    EXPECT_FALSE(turn.WarmUp);
    EXPECT_NEAR(turn.MoveTime, now, 1e-3) << "the last move's server time, in device time";
    EXPECT_DOUBLE_EQ(turn.MoveEndTime, turn.MoveTime + 15);
    EXPECT_EQ(turn.CurrentTurn, 3);
}

// Player A moves after an even number of moves and B after an odd number, so B has the turn after
// 1 move but not after 4.
TEST(TurnController, WhoseTurnFollowsTheLocalPlayersSide)
{
    struct Case {
        bool localIsB;
        int moves;
        bool localTurn;
    };
    for (const Case& c : {Case{false, 0, true}, Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true},
                          Case{true, 4, false}}) {
        MatchScene match(MatchScene::Flat(7, 6));
        std::vector<wire::GameMove> moves;
        for (int i = 0; i < c.moves; ++i)
            moves.push_back({i % 2, i});
        match.Apply(match.Record(moves, -1, c.localIsB));
        EXPECT_EQ(match.Get<model::GameTurn>().IsLocalPlayerTurn, c.localTurn)
            << (c.localIsB ? "B" : "A") << " after " << c.moves << " moves";
    }

    MatchScene watcher(MatchScene::Flat(7, 6));
    wire::GameInfo others = watcher.Record({});
    // The local player is A by default; replacing that id leaves a record in which neither side is
    // ours.
    others.player_a.id = "someone";
    watcher.Apply(others);
    EXPECT_FALSE(watcher.Get<model::GameTurn>().IsLocalPlayerTurn) << "neither player: never our turn";
}

TEST(TurnController, ALocalMoveAdvancesTheTurnAndAServerMoveWaitsForTheRecord)
{
    MatchScene match(MatchScene::Flat(7, 6, 20000));
    match.Apply(match.Record({}, -1));
    auto& turn = match.Get<model::GameTurn>();
    // Read before the move, because the move replaces it.
    const double end = turn.MoveEndTime;
    match.Play(2);
    EXPECT_EQ(turn.CurrentTurn, 1);
    EXPECT_FALSE(turn.IsLocalPlayerTurn);
    // The next turn begins where the old one would have ended, not at the moment of the move. With
    // the start a second ago and 20 s turns, the old end is 19 s from now and the new one 39 s.
    EXPECT_DOUBLE_EQ(turn.MoveTime, end);
    EXPECT_DOUBLE_EQ(turn.MoveEndTime, end + 20);

    match.Apply(match.Record({{0, 2}, {1, 5}}));
    // The record's count replaces the local one: the result is 2, not the local 1 plus the
    // record's 2.
    EXPECT_EQ(turn.CurrentTurn, 2) << "the record counts the server's move";
    EXPECT_TRUE(turn.IsLocalPlayerTurn);
}

TEST(TurnController, WarmUpEndsOnceTheStartTimeHasPassed)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Apply(match.Record({}, 2));
    auto& turn = match.Get<model::GameTurn>();
    ASSERT_TRUE(turn.WarmUp);
    // Counted after the record is applied, so that only the announcement made by the end of
    // warm-up is measured.
    const int before = match.Changes(ModelChange::Kind::GameTurn);
    match.Run(1.9);
    EXPECT_TRUE(turn.WarmUp);
    match.Run(0.2);
    EXPECT_FALSE(turn.WarmUp);
    EXPECT_EQ(match.Changes(ModelChange::Kind::GameTurn), before + 1);
}

TEST(TurnController, TurnsPassEveryPerMoveTimeWhenNobodyMoves)
{
    MatchScene match(MatchScene::Flat(7, 6, 10000));
    match.Apply(match.Record({}, 0));
    auto& turn = match.Get<model::GameTurn>();
    ASSERT_TRUE(turn.IsLocalPlayerTurn);
    match.Run(9.9);
    EXPECT_EQ(turn.CurrentTurn, 0);
    // This reaches 10.1 s, just past the first end; the later run of 10 s reaches 20.1 s, just
    // past the second.
    match.Run(0.2);
    EXPECT_EQ(turn.CurrentTurn, 1);
    EXPECT_FALSE(turn.IsLocalPlayerTurn);
    match.Run(10);
    EXPECT_EQ(turn.CurrentTurn, 2);
    EXPECT_TRUE(turn.IsLocalPlayerTurn);
    EXPECT_NEAR(turn.MoveEndTime - turn.MoveTime, 10, 1e-9);
}

TEST(TurnController, ALongAbsencePassesEveryTurnThatRanOutWithOneAnnouncement)
{
    MatchScene match(MatchScene::Flat(7, 6, 10000));
    match.Apply(match.Record({}, 0));
    match.Frame();
    auto& turn = match.Get<model::GameTurn>();
    // The first turn ends at +10 s, so all later times are expressed from there: the turn running
    // at +95 s began at +90, which is end + 80, and ends at +100, which is end + 90.
    const double end = turn.MoveEndTime;
    const int before = match.Changes(ModelChange::Kind::GameTurn);

    match.Frame(95); // one frame after the app was in the background
    EXPECT_EQ(turn.CurrentTurn, 9) << "the turns that ended at +10, +20, ..., +90 s ran out";
    EXPECT_DOUBLE_EQ(turn.MoveEndTime, end + 90);
    EXPECT_DOUBLE_EQ(turn.MoveTime, end + 80);
    // Listeners hear of the nine passed turns once, with the model already at its final state.
    EXPECT_EQ(match.Changes(ModelChange::Kind::GameTurn), before + 1);
}

TEST(TurnController, ARecordWithoutPerMoveTimeRunsNoTimer)
{
    MatchScene match(MatchScene::Flat(7, 6, 0));
    match.Apply(match.Record({}, -5));
    match.Run(1);
    EXPECT_EQ(match.Get<model::GameTurn>().CurrentTurn, 0);
}

// Turns of 0.1 s counted from near the epoch give ten per second of clock time. At a reading of
// 1.7 billion seconds that is about 17 billion turns, while a 32-bit int ends at 2147483647. A
// single frame has to catch up with all of them.
TEST(TurnController, AStartLongAgoWithShortTurnsCountsPastThirtyTwoBits)
{
    MatchScene match(MatchScene::Flat(7, 6, 100));
    wire::GameInfo record = match.Record({});
    record.startTime = 1'000'000'000; // one second after the clock's epoch
    match.Apply(record);
    match.Frame();
    const auto& turn = match.Get<model::GameTurn>();
    const double now = match.Get<TurnController>().GetTime();
    const double expected = (now - 1) / 0.1;
    EXPECT_GT(turn.CurrentTurn, std::int64_t{INT32_MAX});
    EXPECT_NEAR(static_cast<double>(turn.CurrentTurn), expected, 2);
    EXPECT_EQ(turn.IsLocalPlayerTurn, turn.CurrentTurn % 2 == 0) << "A moves on even turns";
    EXPECT_GT(turn.MoveEndTime, now);
    // The small allowance is for rounding: near 1.7 billion, neighbouring doubles are about
    // 0.00000024 apart.
    EXPECT_LE(turn.MoveEndTime - now, 0.1 + 1e-6);
}

TEST(TurnController, APerMoveTimeBelowATenthOfASecondIsIgnoredAndLogged)
{
    struct Case {
        std::int32_t ms;
        bool ignored;
    };
    // The limit itself is accepted: 99 ms is ignored and 100 ms is used.
    for (const Case& c : {Case{0, true}, Case{-20000, true}, Case{99, true}, Case{100, false}}) {
        SCOPED_TRACE(c.ms);
        std::vector<std::string> warnings;
        // Installed before either scene exists, so warnings from applying a record are caught.
        core::log::Capture capture([&](core::log::Level level, const std::string& line) {
            if (level == core::log::Level::Warning)
                warnings.push_back(line);
        });
        MatchScene match(MatchScene::Flat(7, 6, 15000));
        auto& turn = match.Get<model::GameTurn>();

        // As the first record: there is no good time to keep, so no timer runs.
        wire::GameInfo first = match.Record({}, -1);
        first.player_a.time = c.ms;
        match.Apply(first);
        // The start was 1 s ago, so this makes 1.5 s, or 15 turns of 100 ms. As the last may not
        // have ended yet, 14 and 15 both pass.
        match.Run(0.5);
        // 1.5 s after the start: with 100 ms turns the one ending right now may still run.
        EXPECT_NEAR(static_cast<double>(turn.CurrentTurn), c.ignored ? 0 : 14.5, c.ignored ? 0 : 0.6);
        // Checked before the second scene is built, since its bad record may add to the same list.
        ASSERT_EQ(warnings.size(), c.ignored ? 1u : 0u);
        if (c.ignored) {
            EXPECT_NE(warnings[0].find(std::to_string(c.ms) + " ms"), std::string::npos) << warnings[0];
        }

        // After a good record: its time stays, the rest of the bad record counts.
        MatchScene later(MatchScene::Flat(7, 6, 15000));
        later.Apply(later.Record({}, -1));
        wire::GameInfo bad = later.Record({{0, 3}}, -5);
        bad.player_a.time = c.ms;
        later.Apply(bad);
        auto& laterTurn = later.Get<model::GameTurn>();
        EXPECT_EQ(laterTurn.CurrentTurn, 1) << "the record's move still counts";
        EXPECT_NEAR(laterTurn.MoveEndTime - laterTurn.MoveTime, c.ignored ? 15 : 0.1, 1e-6);
        // With the kept 15 s the turn stays at 1. With 100 ms, ten more turns end in this second,
        // which gives 11, or 10 if the last is still running.
        later.Run(1);
        EXPECT_NEAR(static_cast<double>(laterTurn.CurrentTurn), c.ignored ? 1 : 10.5, c.ignored ? 0 : 0.6);
    }
}

TEST(TurnController, TheClockIsTheWallClockInSeconds)
{
    MatchScene match;
    EXPECT_DOUBLE_EQ(match.Get<TurnController>().GetTime(), WallClock::SecondsFrom(match.WallNow()));
    // The argument is in nanoseconds, so 1,500,000,000 is 1.5 s.
    EXPECT_DOUBLE_EQ(TurnController::GetTimeFrom(1'500'000'000), 1.5);
}

} // namespace
} // namespace quadlo::match
