/*
 * Checks how a match ends and how the end is announced. An outcome can come from the local rules,
 * as soon as a drop completes a line or fills the board, or from the gameover part of a server
 * record. Both routes write the GameOver model and raise the same announcement, so the tests count
 * announcements to prove that a second source does not repeat the first. A rebuild may also
 * withdraw an outcome, which the views have to hear about.
 */
#include "match/GameOverController.h"

#include "match/DropController.h"
#include "match/TutorialRestriction.h"
#include "tests/match/MatchFixture.h"

#include <gtest/gtest.h>

namespace quadlo::match {
namespace {

using fixture::MatchScene;
using Outcome = model::GameOver::LocalPlayerInfo;

// A's three cubes in a row at the bottom of columns 0..2, B's stacked in column 6.
const std::vector<wire::GameMove> ThreeInARow{{0, 0}, {1, 6}, {0, 1}, {1, 6}, {0, 2}, {1, 6}};

// The drop into column 3 completes columns 0 to 3 for A, and the result is shown without waiting
// for the server. The record that follows must change nothing visible.
TEST(GameOverController, TheWinningLocalDropEndsTheMatchAtOnceAndOnlyOnce)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Apply(match.Record(ThreeInARow, -30));
    match.Play(3);

    const auto& gameOver = match.Get<model::GameOver>();
    EXPECT_TRUE(gameOver.IsGameOver);
    EXPECT_EQ(gameOver.LocalPlayer, Outcome::Win);
    EXPECT_FALSE(gameOver.OpponentGaveUp);
    EXPECT_EQ(match.ShowGameOvers(), 1) << "before the server answered";
    ASSERT_EQ(match.board->lit.size(), 1u);
    EXPECT_EQ(match.board->lit[0].first, 0);
    EXPECT_EQ(match.board->lit[0].second, (wire::Combo{{0, 0}, 4, 1}));
    EXPECT_FALSE(match.markers->columnShown) << "no aim after the end";

    const int clears = match.board->clears;
    std::vector<wire::GameMove> final = ThreeInARow;
    final.push_back({0, 3});
    wire::GameInfo record = match.Record(final);
    // Names the same winner and the same line that the local rules found, so it only confirms the
    // result.
    record.gameover = {0, true, false, false, {{0, 0}, 4, 1}};
    match.Apply(record);
    EXPECT_EQ(match.ShowGameOvers(), 1) << "the server's confirmation does not end it again";
    EXPECT_EQ(match.board->lit.size(), 1u);
    EXPECT_EQ(match.board->clears, clears) << "the record agrees with the board";
}

// Announcements also cover the way back. The count goes from 0 to 1 with the win and to 2 when the
// rebuild withdraws it; further rebuilds have no outcome left to withdraw and stay at 2.
TEST(GameOverController, AnOutcomeARebuildTakesBackIsAnnouncedOnceMore)
{
    MatchScene match(MatchScene::Flat(7, 6));
    const wire::GameInfo before = match.Record(ThreeInARow, -30);
    match.Apply(before);
    match.Get<DropController>().RebuildFromServer();
    EXPECT_EQ(match.ShowGameOvers(), 0) << "a rebuild without an outcome shown announces nothing";

    match.Play(3);
    ASSERT_EQ(match.ShowGameOvers(), 1);
    // The server refused the winning drop: its record is still the one before it.
    match.Get<DropController>().RebuildFromServer();
    EXPECT_FALSE(match.Get<model::GameOver>().IsGameOver);
    EXPECT_EQ(match.ShowGameOvers(), 2) << "the views learn that the result is gone";
    match.Apply(before);
    match.Get<DropController>().RebuildFromServer();
    EXPECT_EQ(match.ShowGameOvers(), 2) << "only once";
}

// The winner in a record is a player index, 0 for A and 1 for B, and has to be translated to the
// local side. Winner 1 is a win for a local B and a loss for a local A. A win without a line means
// the opponent gave up; a loss or a draw never sets that flag.
TEST(GameOverController, TheOutcomeOfARecordFollowsTheLocalPlayersSide)
{
    struct Case {
        const char* what;
        bool localIsB;
        // Replaces A's id with a stranger's while the local player is not B either, so the match
        // is over but has no outcome for us.
        bool neither;
        wire::GameOverInfo over;
        Outcome outcome;
        bool gaveUp;
    };
    const wire::Combo noLine{};
    const Case cases[] = {
        {"A wins after B gave up", false, false, {0, true, false, false, noLine}, Outcome::Win, true},
        {"B wins after A ran out of time", true, false, {1, true, false, false, noLine}, Outcome::Win, true},
        {"A gave up, we are A", false, false, {1, true, false, false, noLine}, Outcome::Loose, false},
        {"A gave up, we are B", true, false, {0, true, false, false, noLine}, Outcome::Loose, false},
        {"a draw whatever the winner", false, false, {0, true, true, true, noLine}, Outcome::Draw, false},
        {"a match of others", false, true, {0, true, false, false, noLine}, Outcome::None, false},
    };
    for (const Case& c : cases) {
        MatchScene match(MatchScene::Flat(7, 6));
        wire::GameInfo record = match.Record({{0, 3}, {1, 3}}, -30, c.localIsB);
        if (c.neither)
            record.player_a.id = "someone";
        record.gameover = c.over;
        match.Apply(record);
        const auto& gameOver = match.Get<model::GameOver>();
        EXPECT_TRUE(gameOver.IsGameOver) << c.what;
        EXPECT_EQ(gameOver.LocalPlayer, c.outcome) << c.what;
        EXPECT_EQ(gameOver.OpponentGaveUp, c.gaveUp) << c.what;
        EXPECT_EQ(match.ShowGameOvers(), 1) << c.what;
        EXPECT_TRUE(match.board->lit.empty()) << c.what << ": a give-up has no line";
    }
}

TEST(GameOverController, ARecordStillRunningEndsNothing)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Apply(match.Record({{0, 3}}, -30));
    EXPECT_FALSE(match.Get<model::GameOver>().IsGameOver);
    EXPECT_EQ(match.ShowGameOvers(), 0);
}

// The finishing move is on the replayed board and in the record's gameover as well. One lit line
// and one announcement show that the two are not counted separately. Seen from B, A's win is a
// loss.
TEST(GameOverController, TheOpponentsWinningMoveFromTheServerLightsTheirLine)
{
    MatchScene match(MatchScene::Flat(7, 6));
    std::vector<wire::GameMove> moves = ThreeInARow;
    moves.push_back({0, 3});
    wire::GameInfo record = match.Record(moves, -30, true);
    record.gameover = {0, true, false, false, {{0, 0}, 4, 1}};
    match.Apply(record);
    EXPECT_EQ(match.Get<model::GameOver>().LocalPlayer, Outcome::Loose);
    ASSERT_EQ(match.board->lit.size(), 1u);
    EXPECT_EQ(match.board->lit[0].first, 0);
    EXPECT_EQ(match.ShowGameOvers(), 1);
}

// Four cubes fill the 2 by 2 field, where no line of four can fit. B's last cube goes on top of
// A's in column 0, and the rules end the match without a server result.
TEST(GameOverController, AFullBoardFromTheRulesIsADraw)
{
    MatchScene match(MatchScene::Flat(2, 2));
    match.Apply(match.Record({{0, 0}, {1, 1}, {0, 1}}, -30, true));
    match.Play(0);
    EXPECT_EQ(match.Get<model::GameOver>().LocalPlayer, Outcome::Draw);
    EXPECT_EQ(match.ShowGameOvers(), 1);
}

TEST(GameOverController, InTheTutorialEveryFinishedGameIsAWin)
{
    MatchScene match(MatchScene::Flat(2, 2), MatchScene::Kind::Tutorial);
    // Opens column 0 next to the allowed column 1; without it the first drop would be refused and
    // the field could not fill.
    match.Get<TutorialRestriction>().onlyAllowedCol2 = 0;
    for (int column : {0, 1, 1, 0})
        match.Play(column);
    // Guards the result below: all four drops were accepted, so the field really is full.
    ASSERT_EQ(match.added.size(), 4u);
    EXPECT_TRUE(match.Get<model::GameOver>().IsGameOver);
    EXPECT_EQ(match.Get<model::GameOver>().LocalPlayer, Outcome::Win) << "a full board, yet the player wins";
    EXPECT_EQ(match.ShowGameOvers(), 1);
}

} // namespace
} // namespace quadlo::match
