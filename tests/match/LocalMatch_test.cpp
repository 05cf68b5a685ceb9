// A whole match on one device, played as a player plays it: turning the camera to a column,
// letting the aim rest and tapping, with the real rules deciding heights and the end.

#include "match/Logic.h"
#include "platform/RulesLibrary.h"
#include "tests/match/MatchFixture.h"

#include "match/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quadlo::match {
namespace {

using core::Move;
using fixture::MatchScene;
using Outcome = model::GameOver::LocalPlayerInfo;

TEST(LocalMatch, FourInARowAcrossTheSeamOfARingEndsTheMatch)
{
    MatchScene match(MatchScene::Ring(8, 5));
    // A builds 6, 7, 0, 1 along the bottom; B stacks in column 3.
    for (int column : {6, 3, 7, 3, 0, 3})
        match.Play(column);
    ASSERT_EQ(match.added.size(), 6u);
    EXPECT_FALSE(match.Get<model::GameOver>().IsGameOver);
    match.Play(1);

    const std::vector<Move> played{{0, 6}, {1, 3}, {0, 7}, {1, 3}, {0, 0}, {1, 3}, {0, 1}};
    EXPECT_EQ(match.board->Shown(), played);
    EXPECT_EQ(match.Get<model::Moves>().CurrentMoves(), played);
    EXPECT_EQ(match.added.back().y, 0);
    EXPECT_EQ(match.board->cubes[5].move.y, 2) << "B's third cube rests on the other two";

    const auto& gameOver = match.Get<model::GameOver>();
    EXPECT_TRUE(gameOver.IsGameOver);
    EXPECT_EQ(gameOver.LocalPlayer, Outcome::Win);
    EXPECT_EQ(match.ShowGameOvers(), 1);
    ASSERT_EQ(match.board->lit.size(), 1u);
    EXPECT_EQ(match.board->lit[0].first, 0);
    EXPECT_EQ(match.Get<model::StageInfo>().LineCells(match.board->lit[0].second),
              (std::vector<wire::Point>{{6, 0}, {7, 0}, {0, 0}, {1, 0}}));

    match.Play(4);
    EXPECT_EQ(match.added.size(), 7u) << "nothing drops after the end";
    EXPECT_FALSE(match.markers->columnShown);
}

TEST(LocalMatch, TheCameraTurnsToAWinningLineOutOfViewAndHoldsThereWhateverThePlayerDoes)
{
    struct Case {
        const char* what;
        view::Stage stage;
        std::vector<wire::GameMove> moves; // the server's record; the last one wins
        int aim; // the column the local player looks at meanwhile
        float shows; // the camera position in front of the line's middle
    };
    const Case cases[] = {
        // B stacks four in column 6 while A, looking at column 0, plays 0 and 1.
        {"the opponent's line at the row's far end",
         MatchScene::Flat(7, 6),
         {{0, 0}, {1, 6}, {0, 1}, {1, 6}, {0, 0}, {1, 6}, {0, 1}, {1, 6}},
         0,
         1.0f},
        // B along the bottom of 6, 7, 0, 1 of a ring, its middle between 7 (at 7/8 of the sweep,
        // which comes back to column 0 at its end) and 0, while A looks at column 4.
        {"the opponent's line across a ring's seam",
         MatchScene::Ring(8, 5),
         {{0, 3}, {1, 6}, {0, 3}, {1, 7}, {0, 4}, {1, 0}, {0, 3}, {1, 1}},
         4,
         0.9375f},
        // The winner's own drop: the camera already faces the line and stays.
        {"the local player's own line",
         MatchScene::Flat(7, 6),
         {{0, 3}, {1, 0}, {0, 4}, {1, 0}, {0, 5}, {1, 0}, {0, 6}},
         6,
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchScene match(c.stage);
        auto moves = c.moves;
        const wire::GameMove winning = moves.back();
        moves.pop_back();
        match.Apply(match.Record(moves));
        match.Run(0.5);
        match.Aim(c.aim);
        match.Run(0.5);
        moves.push_back(winning);
        match.Apply(match.Record(moves));
        match.Run(0.5);
        ASSERT_TRUE(match.Get<model::GameOver>().IsGameOver);
        auto& cam = match.Get<model::Cam>();
        const auto near = [&] { return std::abs(cam.CurrentPos - c.shows) < 1e-3f; };
        EXPECT_TRUE(near()) << "the camera is at " << cam.CurrentPos;
        // A drag, a flick and a held key after the end leave it there.
        match.Get<Camera>().TouchMove(-200.0f);
        match.Get<Camera>().Swipe(-3000.0f);
        match.Get<model::CamControls>().CurrentKey = model::CamKey::Left;
        match.Run(0.5);
        EXPECT_TRUE(near()) << "the camera moved on to " << cam.CurrentPos;
    }
}

TEST(LocalMatch, TheComputerPlayerOnBothSidesPlaysAMatchToItsEnd)
{
    MatchScene match(MatchScene::Flat(5, 4));
    auto& moves = match.Get<model::Moves>();
    auto& stage = match.Get<model::StageInfo>();
    const auto& gameOver = match.Get<model::GameOver>();
    int turns = 0;
    while (!gameOver.IsGameOver && turns < 5 * 4) {
        const int player = match.Get<model::GameTurn>().CurrentPlayer();
        const int column = MatchScene::Library().GetAiMove(player, 1 - player, Logic::FieldState(moves, stage));
        ASSERT_GE(column, 0);
        match.Play(column);
        ASSERT_EQ(static_cast<int>(match.added.size()), ++turns) << "column " << column << " took no cube";
    }
    EXPECT_TRUE(gameOver.IsGameOver);
    EXPECT_EQ(match.ShowGameOvers(), 1);
    EXPECT_EQ(match.board->Shown(), moves.CurrentMoves());
    const GameOverInfo info = match.Get<ILogic>().IsGameOver();
    EXPECT_TRUE(info.over);
    EXPECT_EQ(gameOver.LocalPlayer, Outcome::Win) << "local play: every finished game is the player's";
}

} // namespace
} // namespace quadlo::match
