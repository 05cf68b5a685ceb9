/*
 * Checks the plain state objects of a match one at a time, without a server, a scene or a clock.
 * The tests set a model up by hand, call one operation and compare the whole result, mostly from
 * tables of cases. Several first put old data into the model, to show that a reset or a new field
 * removes it or, for CanDrop, leaves it.
 */
#include "match/Models.h"

#include "view/StageDB.h"

#include <gtest/gtest.h>

namespace quadlo::match::model {
namespace {

TEST(GameCubes, PlayerBNeverShowsPlayerASkin)
{
    struct Case {
        int a, b, shownB;
    };
    // When both pick the same skin, B is expected to show the next one: 7/7 gives 8, and 35/35
    // wraps round to 0. Pairs that differ, such as 3/5 and 35/0, stay as they are.
    const Case cases[] = {{35, 35, 0}, {7, 7, 8}, {0, 0, 1}, {3, 5, 5}, {35, 0, 0}};
    for (const Case& c : cases) {
        GameCubes cubes;
        cubes.Set(c.a, c.b);
        EXPECT_EQ(cubes.Player[0], c.a) << c.a << "/" << c.b;
        EXPECT_EQ(cubes.Player[1], c.shownB) << c.a << "/" << c.b;
    }
}

TEST(StageInfo, DefaultSelectionOrderClosesTheRing)
{
    view::Stage ring;
    ring.Columns = 8;
    ring.Height = 5;
    ring.WrapAround = true;
    StageInfo info;
    // Three columns are filled in before Set, so the checks for empty lists below cannot pass by
    // default.
    info.Positions.assign(3, glm::vec3(1.0f));
    info.Rotations.assign(3, glm::quat(1, 0, 0, 0));
    info.Set(ring);

    EXPECT_EQ(info.Columns, 8);
    EXPECT_EQ(info.Height, 5);
    EXPECT_TRUE(info.WrapAround);
    // On a ring the first column is repeated at the end, so 8 columns give 9 entries; a flat board
    // of 7 gives 7.
    EXPECT_EQ(info.SelectionOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_TRUE(info.Positions.empty()) << "the previous field's columns are gone";
    EXPECT_TRUE(info.Rotations.empty());

    EXPECT_EQ(StageInfo::DefaultSelectionOrder(7, false), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(StageInfo::DefaultSelectionOrder(1, true), (std::vector<int>{0, 0}));
}

TEST(StageInfo, LineCellsFollowEachDirectionAndWrapOnARing)
{
    struct Case {
        const char* name;
        bool wrap;
        wire::Combo combo;
        std::vector<wire::Point> cells;
    };
    // A combo is its start cell, its length and its direction: 0 up, 1 horizontal, 2 diagonal up,
    // 3 diagonal down. On the ring the column is taken modulo 8, so a start at 6 with length 4
    // runs through 6, 7, 0, 1. Rows do not wrap, and length 0 gives no cells.
    const Case cases[] = {
        {"horizontal across the seam", true, {{6, 0}, 4, 1}, {{6, 0}, {7, 0}, {0, 0}, {1, 0}}},
        {"up", true, {{7, 1}, 4, 0}, {{7, 1}, {7, 2}, {7, 3}, {7, 4}}},
        {"diagonal up across the seam", true, {{5, 0}, 4, 2}, {{5, 0}, {6, 1}, {7, 2}, {0, 3}}},
        {"diagonal down across the seam", true, {{7, 3}, 4, 3}, {{7, 3}, {0, 2}, {1, 1}, {2, 0}}},
        {"a whole ring", true, {{2, 0}, 8, 1}, {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {0, 0}, {1, 0}}},
        {"flat board, five long", false, {{1, 0}, 5, 1}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {"no line", true, {{0, 0}, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        StageInfo info;
        info.Columns = 8;
        info.Height = 6;
        info.WrapAround = c.wrap;
        EXPECT_EQ(info.LineCells(c.combo), c.cells) << c.name;
    }
}

TEST(Selection, ResetGoesToColumnZeroAndKeepsCanDrop)
{
    // Both values are tried because false is also the starting value: with false alone, a Reset
    // that cleared the flag would go unnoticed.
    for (bool canDrop : {false, true}) {
        Selection selection;
        EXPECT_EQ(selection.CurrentColumn(), 0);
        EXPECT_FALSE(selection.CanDrop());
        selection.SetCurrentColumn(5);
        selection.SetCanDrop(canDrop);
        selection.Reset();
        EXPECT_EQ(selection.CurrentColumn(), 0);
        EXPECT_EQ(selection.CanDrop(), canDrop);
    }
}

// Hands out a copy of the same moves on each fetch, so a test knows exactly what a match starts
// with.
class FixedPreset : public ILevelPreset {
public:
    explicit FixedPreset(std::vector<core::Move> moves) : _moves(std::move(moves)) {}
    std::vector<core::Move> FetchLevelPreset() override { return _moves; }

private:
    std::vector<core::Move> _moves;
};

TEST(Moves, MatchStartReplacesTheListWithTheLevelPreset)
{
    FixedPreset preset({{1, 0}, {0, 2}, {0, 2}});
    Moves moves(&preset);
    // A leftover move from before the match, which Initialize has to drop; without it, appending
    // the preset would look the same as replacing the list.
    moves.Add(0, 5);
    moves.Initialize();
    EXPECT_EQ(moves.CurrentMoves(), (std::vector<core::Move>{{1, 0}, {0, 2}, {0, 2}}));

    moves.Add(1, 4);
    // Taken before Clear, so it still ends in the move {1, 4} while the model itself is empty.
    auto copy = moves.CurrentMoves();
    moves.Clear();
    EXPECT_EQ(copy.back(), (core::Move{1, 4})) << "CurrentMoves is a copy";
    EXPECT_TRUE(moves.CurrentMoves().empty());

    Moves withoutPreset;
    withoutPreset.Add(0, 1);
    withoutPreset.Initialize();
    EXPECT_TRUE(withoutPreset.CurrentMoves().empty());
}

TEST(GameTurn, TurnsAlternateBetweenTheTwoPlayers)
{
    GameTurn turn;
    // Even turns belong to player A and odd ones to B, so turn 7 gives player 7 % 2 = 1.
    for (int n : {0, 1, 2, 7}) {
        turn.CurrentTurn = n;
        EXPECT_EQ(turn.CurrentPlayer(), n % 2);
        EXPECT_EQ(turn.IsTurnPlayerA(), n % 2 == 0);
    }
}

} // namespace
} // namespace quadlo::match::model
