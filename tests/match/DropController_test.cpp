/*
 * Exercises DropController against a whole match scene: drops made by the player, moves arriving
 * in server records, and the reconciliation of the two. Tests build a scene on a flat field, feed
 * it records through Apply or drops through Play, then read the recording board, the announced
 * moves and the models. The board's clear count tells the two server paths apart: a single new
 * move is added on top of the existing cubes, while a rebuild clears the board and replays the
 * record. A negative start time puts the match past its warm-up, which drops need.
 */
#include "match/DropController.h"

#include "core/Log.h"
#include "match/ILogic.h"
#include "match/RandomController.h"
#include "match/TurnController.h"
#include "tests/match/MatchFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::match {
namespace {

using core::Move;
using fixture::MatchScene;

// Converts wire moves to the core type so that a server record can be compared directly with the
// cubes shown and with the Moves model.
std::vector<Move> MovesOf(const std::vector<wire::GameMove>& moves)
{
    std::vector<Move> out;
    for (const auto& m : moves)
        out.push_back({m.p, m.c});
    return out;
}

// The random sequence as the field view would draw from it after a seed.
engine::Random::State SeededWith(int seed)
{
    model::GameRandom random;
    RandomController(random).Init(seed);
    return random.State;
}

TEST(DropController, ALocalDropShowsTheCubeAndAnnouncesIt)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Apply(match.Record({{0, 3}}, -1, true));
    match.Play(3);
    // The record's move was announced as well, so the local drop is the second entry.
    ASSERT_EQ(match.added.size(), 2u);
    const core::MoveAdded& mine = match.added.back();
    EXPECT_FALSE(mine.remote);
    EXPECT_EQ(mine.move, (Move{1, 3})) << "the player at turn: B";
    EXPECT_EQ(mine.y, 1) << "on top of A's cube";
    EXPECT_EQ(match.Get<model::Moves>().CurrentMoves(), (std::vector<Move>{{0, 3}, {1, 3}}));
    ASSERT_EQ(match.board->cubes.size(), 2u);
    EXPECT_TRUE(match.board->cubes.back().animate);
}

// Every case breaks one condition and leaves the others met. With no moves yet A is at turn, so a
// local B has to wait; a start 5 s ahead is still warm-up after 1 s; and 0.1 s is too short a rest
// for the aim.
TEST(DropController, ADropIsRefusedWhileTheMatchDoesNotLetThePlayerMove)
{
    struct Case {
        const char* what;
        double startIn;
        bool localIsB;
        double rest;
    };
    for (const Case& c : {Case{"the opponent's turn", -1, true, 1}, Case{"warm-up", 5, false, 1},
                          Case{"the aim has not rested", -1, false, 0.1}}) {
        MatchScene match(MatchScene::Flat(7, 6));
        match.Apply(match.Record({}, c.startIn, c.localIsB));
        // Start from a column other than the aimed one, so that Aim(2) is a real change of column.
        match.Get<model::Selection>().SetCurrentColumn(6);
        match.Aim(2);
        match.Run(c.rest);
        // Drop is called by itself, not through Play, so the rest time stays the one given by the
        // case.
        match.Drop();
        EXPECT_TRUE(match.added.empty()) << c.what;
        EXPECT_TRUE(match.board->cubes.empty()) << c.what;
    }
}

TEST(DropController, InTheTutorialADropOutsideTheAllowedColumnsTriggersTheRestriction)
{
    MatchScene match(MatchScene::Flat(7, 6), MatchScene::Kind::Tutorial);
    match.Play(4); // the tutorial allows column 1 only
    EXPECT_EQ(match.restrictionTriggers, 1);
    EXPECT_TRUE(match.added.empty());
    // The aim is still on the forbidden column 4. The second trigger shows that the column is
    // checked before the turn; with the order reversed, a drop out of turn would return without a
    // hint to the player.
    match.Get<model::GameTurn>().IsLocalPlayerTurn = false;
    match.Drop();
    EXPECT_EQ(match.restrictionTriggers, 2) << "even when it is not the player's turn";
    match.Get<model::GameTurn>().IsLocalPlayerTurn = true;
    match.Play(1);
    EXPECT_EQ(match.added.size(), 1u);
    EXPECT_EQ(match.restrictionTriggers, 2);
}

// The local move {0, 2} is a prefix of the record, which leaves just {1, 2} as new. It is placed
// on top at height 1, animated and marked remote, and the local cube stays untouched.
TEST(DropController, OneNewServerMoveIsAnimatedAlone)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Apply(match.Record({}, -1));
    match.Play(2);
    match.Apply(match.Record({{0, 2}, {1, 2}}));
    ASSERT_EQ(match.board->cubes.size(), 2u);
    EXPECT_EQ(match.board->clears, 0) << "it continues the local moves";
    EXPECT_EQ(match.board->cubes[1].move.move, (Move{1, 2}));
    EXPECT_EQ(match.board->cubes[1].move.y, 1);
    EXPECT_TRUE(match.board->cubes[1].move.remote);
    EXPECT_TRUE(match.board->cubes[1].animate);
    ASSERT_EQ(match.added.size(), 2u);
    EXPECT_TRUE(match.added[1].remote);
}

// Two moves are new here, so the board is rebuilt although the local move agrees with the record.
// The replay covers the player's own first cube too, which is why all three cubes are remote and
// none is animated.
TEST(DropController, SeveralNewServerMovesRebuildTheBoardWithoutAnimation)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Apply(match.Record({}, -1));
    match.Play(2);
    const std::vector<wire::GameMove> server{{0, 2}, {1, 4}, {0, 2}};
    match.Apply(match.Record(server));
    EXPECT_EQ(match.board->clears, 1);
    EXPECT_EQ(match.board->Shown(), MovesOf(server));
    for (const auto& cube : match.board->cubes) {
        EXPECT_FALSE(cube.animate);
        EXPECT_TRUE(cube.move.remote);
    }
    EXPECT_EQ(match.board->cubes[2].move.y, 1);
    EXPECT_EQ(match.Get<model::Moves>().CurrentMoves(), MovesOf(server));
}

TEST(DropController, ARecordThatContradictsTheLocalMovesRebuildsFromTheServer)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Apply(match.Record({}, -1));
    match.Play(2);
    // Moves the selection away while the camera still aims at column 2, so the rebuild has
    // something to restore.
    match.Get<model::Selection>().SetCurrentColumn(5);
    const std::vector<wire::GameMove> server{{0, 4}, {1, 4}};
    wire::GameInfo record = match.Record(server);
    // A start of its own for this record makes the reseeding visible: the nanoseconds become
    // 1'700'000'123'456 ms, and the seed is taken from the low bits of that.
    record.startTime = 1'700'000'123'456'789'000;
    match.Apply(record);

    EXPECT_EQ(match.board->clears, 1);
    EXPECT_EQ(match.board->Shown(), MovesOf(server)) << "the cube in column 2 is gone";
    EXPECT_EQ(match.Get<model::Moves>().CurrentMoves(), MovesOf(server));
    EXPECT_EQ(match.Get<model::Selection>().CurrentColumn(), 2) << "back where the camera aims";
    EXPECT_EQ(match.Get<model::GameRandom>().State, SeededWith(DropController::SeedOf(record.startTime)));
}

// A replay ends at the first move that cannot land. The last move, into column 5, would fit, but
// placing it after a gap would make the board differ from the order of play, so three good moves
// remain both on the board and in the model.
TEST(DropController, AServerMoveThatCannotLandStopsTheBoardBeforeIt)
{
    struct Case {
        const char* what;
        int column;
    };
    // Column 0 of the two-high field is full after two cubes.
    for (const Case& c :
         {Case{"a full column", 0}, Case{"a column past the field", 7}, Case{"a negative column", -1}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        core::log::Capture capture([&](core::log::Level level, const std::string& line) {
            if (level == core::log::Level::Error)
                errors.push_back(line);
        });
        MatchScene match(MatchScene::Flat(7, 2));
        const std::vector<wire::GameMove> good{{0, 0}, {1, 0}, {0, 4}};
        std::vector<wire::GameMove> server = good;
        server.push_back({1, c.column});
        server.push_back({0, 5});
        match.Apply(match.Record(server, -30));

        EXPECT_EQ(match.board->Shown(), MovesOf(good));
        EXPECT_EQ(match.Get<model::Moves>().CurrentMoves(), MovesOf(good));
        for (const auto& cube : match.board->cubes)
            EXPECT_GE(cube.move.y, 0);
        // One error for the whole replay, naming the position counted from 1 and the offending
        // column.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("move 4 of 5"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("column " + std::to_string(c.column)), std::string::npos) << errors[0];
        EXPECT_EQ(match.Get<ILogic>().GetNextHeightInColumn(4), 1) << "the rules still read the board";
    }
}

// One new move would normally take the animated path. As column 3 of the two-high field is full,
// the controller falls back to a rebuild, which again stops before the bad move and ends with the
// same two cubes.
TEST(DropController, ASingleNewServerMoveThatCannotLandRebuildsTheBoardFromTheRecord)
{
    MatchScene match(MatchScene::Flat(7, 2));
    const std::vector<wire::GameMove> good{{0, 3}, {1, 3}};
    match.Apply(match.Record(good, -30));
    ASSERT_EQ(match.board->Shown(), MovesOf(good));
    // Applying the first record may already have cleared the board, so the count is compared with
    // this baseline.
    const int clears = match.board->clears;

    std::vector<wire::GameMove> server = good;
    server.push_back({0, 3}); // column 3 is full
    match.Apply(match.Record(server, -30));
    EXPECT_EQ(match.board->clears, clears + 1);
    EXPECT_EQ(match.board->Shown(), MovesOf(good));
    for (const auto& cube : match.board->cubes)
        EXPECT_FALSE(cube.animate);
    EXPECT_EQ(match.Get<model::Moves>().CurrentMoves(), MovesOf(good));
}

TEST(DropController, TheMatchSequenceIsSeededFromTheStartInMilliseconds)
{
    EXPECT_EQ(DropController::SeedOf(0), 0);
    // Nanoseconds are cut to whole milliseconds, not rounded: 1'999'999 ns gives 1.
    EXPECT_EQ(DropController::SeedOf(1'999'999), 1);
    // 1.7e12 ms does not fit 32 bits: only the low bits count.
    EXPECT_EQ(DropController::SeedOf(1'700'000'000'000'000'000),
              static_cast<int>(static_cast<std::uint32_t>(1'700'000'000'000LL)));

    MatchScene match;
    EXPECT_EQ(match.Get<model::GameRandom>().State, SeededWith(0)) << "no record yet when the scene starts";
}

TEST(DropController, ARefusedMoveDisappearsEvenWhenTheRecordIsUnchanged)
{
    MatchScene match(MatchScene::Flat(7, 6));
    const wire::GameInfo before = match.Record({{0, 1}, {1, 1}}, -30);
    match.Apply(before);
    match.Play(5);
    ASSERT_EQ(match.board->cubes.size(), 3u);
    ASSERT_FALSE(match.Get<model::GameTurn>().IsLocalPlayerTurn);

    // The server refused the move: its record is the one already stored.
    match.Get<TurnController>().UpdateTimerFromRemote(before);
    // RebuildFromServer has to replay the stored record even though nothing in it changed; a
    // comparison of old and new records would leave the refused third cube standing.
    match.Get<DropController>().RebuildFromServer();
    EXPECT_EQ(match.board->Shown(), MovesOf(before.moves));
    EXPECT_EQ(match.Get<model::Moves>().CurrentMoves(), MovesOf(before.moves));
    EXPECT_TRUE(match.Get<model::GameTurn>().IsLocalPlayerTurn) << "the turn is ours again";
    match.Play(5);
    EXPECT_EQ(match.board->cubes.size(), 3u) << "and we may drop again";
}

TEST(DropController, ARefusedWinningDropTakesTheWinBack)
{
    MatchScene match(MatchScene::Flat(7, 6));
    // A holds columns 0 to 2 of the bottom row, so the drop into column 3 makes four and the local
    // rules declare the win before any answer.
    const wire::GameInfo before = match.Record({{0, 0}, {1, 6}, {0, 1}, {1, 6}, {0, 2}, {1, 6}}, -30);
    match.Apply(before);
    match.Play(3);
    ASSERT_TRUE(match.Get<model::GameOver>().LocalPlayerWon());

    match.Get<TurnController>().UpdateTimerFromRemote(before);
    // Withdrawing the result belongs to the rebuild: with the three-cube board back, both the flag
    // and the outcome must be reset.
    match.Get<DropController>().RebuildFromServer();
    const auto& gameOver = match.Get<model::GameOver>();
    EXPECT_FALSE(gameOver.IsGameOver);
    EXPECT_EQ(gameOver.LocalPlayer, model::GameOver::LocalPlayerInfo::None);
    EXPECT_EQ(match.board->Shown(), MovesOf(before.moves));
}

// What counts is whether the board matches the record, not whether the record differs from the
// previous one. The record has no moves, so the local cube is removed.
TEST(DropController, TheBoardFollowsAnEqualRecordAppliedAgain)
{
    MatchScene match(MatchScene::Flat(7, 6));
    const wire::GameInfo before = match.Record({}, -1);
    match.Apply(before);
    match.Play(5);
    match.Apply(before); // the same record, handed on once more
    EXPECT_TRUE(match.board->cubes.empty());
    EXPECT_TRUE(match.Get<model::Moves>().CurrentMoves().empty());
}

// With no record stored, an empty move list must not be taken for the server's view, or both calls
// would wipe local play.
TEST(DropController, WithoutAGameRecordTheBoardKeepsItsMoves)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Play(3);
    match.Get<DropController>().ServerGameUpdated();
    match.Get<DropController>().RebuildFromServer();
    EXPECT_EQ(match.board->cubes.size(), 1u) << "local play has no server to follow";
    EXPECT_EQ(match.board->clears, 0);
}

} // namespace
} // namespace quadlo::match
