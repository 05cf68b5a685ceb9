/*
 * Checks the two markers of the aim: the cube hovering over a column and the wireframe in the cell
 * where it would land. The tests set the selection and the turn in the models, then call
 * UpdateColum for the hover and UpdateWire for the landing cell, or go through the selection
 * control. Nothing shows before GameStart. The expected places come from the column positions and
 * rotations in the stage info.
 */
#include "view/ShowSelection.h"

#include "engine/Node.h"
#include "match/Models.h"
#include "tests/view/FieldSceneFixture.h"
#include "tests/view/TestFields.h"
#include "view/CubeType.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using fixtures::ExpectNear;
using fixtures::FieldScene;
using fixtures::PlatesAt;
namespace model = match::model;

bool RoughlySameTurn(const glm::quat& a, const glm::quat& b)
{
    // A quaternion and its negative describe the same turn, hence the absolute value. The limit
    // allows under two degrees of difference.
    return std::abs(glm::dot(a, b)) > 0.9999f;
}

// Three columns on plates below a moved parent, the middle one turned.
FieldScene Markers()
{
    // The parent's offset and the plates' turn make sure that world positions and rotations are
    // used, since local ones would give other values.
    return FieldScene(
        {{FieldScene::Flat(0, 3, 5), PlatesAt({{0, 0, 0}, {4, 0, 1}, {8, 0, 2}}, {0, 30, 0}, {2, 0.5f, -1})}});
}

bool Shown(const engine::Node& node)
{
    return node.ActiveInHierarchy();
}

TEST(ShowSelection, NoMarkerShowsUntilTheMatchStarts)
{
    FieldScene s = Markers();
    auto& markers = s.Markers();
    markers.UpdateColum(5);
    markers.UpdateWire(0);
    s.Frame();
    // Stops the test here on null, as the next lines dereference the cube.
    ASSERT_NE(markers.HoverCube(), nullptr);
    EXPECT_FALSE(Shown(markers.HoverCube()->GetNode()));
    EXPECT_FALSE(Shown(*markers.wireframe));

    s.Bus().Fire(core::GameStart{});
    // No update and no frame comes between the signal and this check: the start alone reveals the
    // markers placed earlier.
    EXPECT_TRUE(Shown(*markers.wireframe));
    EXPECT_TRUE(Shown(markers.HoverCube()->GetNode()));
}

TEST(ShowSelection, TheHoveringCubeFloatsAboveTheAimedColumnInTheSkinOfThePlayerAtTurn)
{
    FieldScene s = Markers();
    s.Bus().Fire(core::GameStart{});
    s.Get<model::GameCubes>().Set(11, 20);
    auto& markers = s.Markers();
    const auto& info = s.Get<model::StageInfo>();
    struct Case {
        int column;
        int turn;
        int skin;
    };
    // Turns count from player A; during the opponent's turn the hovering cube is theirs.
    const Case cases[] = {{1, 0, 11}, {2, 1, 20}, {0, 6, 11}, {1, 7, 20}};
    // The parity of the turn picks the skin: turns 0 and 6 are A's and show 11, turns 1 and 7 are
    // B's and show 20.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " turn " << c.turn);
        s.Get<model::Selection>().SetCurrentColumn(c.column);
        s.Get<model::GameTurn>().CurrentTurn = c.turn;
        // Called before UpdateColum on purpose. The column update hides the wireframe again, so a
        // marker for the old column's cell cannot linger; in play the cell has to be given after
        // the column.
        markers.UpdateWire(2);
        markers.UpdateColum(5);
        // One cube above the top of a column of 5 cells: centre at 2 x 5 + 1.
        ExpectNear(markers.hoverPlacement->WorldPosition(),
                   info.Positions[static_cast<std::size_t>(c.column)] + glm::vec3(0, 11, 0));
        EXPECT_TRUE(RoughlySameTurn(markers.hoverPlacement->WorldRotation(),
                                    info.Rotations[static_cast<std::size_t>(c.column)]));
        EXPECT_EQ(markers.HoverCube()->LastType(), c.skin);
        EXPECT_TRUE(Shown(markers.HoverCube()->GetNode()));
        EXPECT_FALSE(Shown(*markers.wireframe)) << "the landing marker waits for its cell";
    }
    // Pins the stage info itself to a number worked out by hand: plate (4, 0, 1) plus the parent's
    // (2, 0.5, -1).
    ExpectNear(info.Positions[1], {6, 0.5f, 0});
}

TEST(ShowSelection, TheLandingMarkerStandsInTheCellWhereTheCubeWouldLand)
{
    FieldScene s = Markers();
    s.Bus().Fire(core::GameStart{});
    auto& markers = s.Markers();
    const auto& info = s.Get<model::StageInfo>();
    s.Get<model::Selection>().SetCurrentColumn(1);
    markers.UpdateColum(5);
    markers.UpdateWire(3);
    EXPECT_TRUE(Shown(*markers.wireframe));
    // Cell 3 has its centre at 2 x 3 + 1 = 7 above the plate.
    ExpectNear(markers.wireframe->WorldPosition(), info.Positions[1] + glm::vec3(0, 7, 0));
    EXPECT_TRUE(RoughlySameTurn(markers.wireframe->WorldRotation(), info.Rotations[1]));

    markers.HideAll();
    EXPECT_FALSE(Shown(*markers.wireframe));
    EXPECT_FALSE(Shown(markers.HoverCube()->GetNode()));
}

TEST(ShowSelection, AnAimAtAColumnTheFieldLacksShowsNoMarker)
{
    FieldScene s = Markers();
    s.Bus().Fire(core::GameStart{});
    auto& markers = s.Markers();
    // Starts from a valid aim with the match running, so the first bad column has to hide markers
    // and not merely leave them hidden.
    s.Get<model::Selection>().SetCurrentColumn(0);
    markers.UpdateColum(5);
    markers.UpdateWire(0);
    // Columns are 0 to 2 here: 3 is the first past the end, -1 lies below the range and 99 far
    // beyond it.
    for (int column : {3, -1, 99}) {
        SCOPED_TRACE(column);
        s.Get<model::Selection>().SetCurrentColumn(column);
        markers.UpdateColum(5);
        markers.UpdateWire(0);
        EXPECT_FALSE(Shown(*markers.wireframe));
        EXPECT_FALSE(Shown(markers.HoverCube()->GetNode()));
    }
}

TEST(ShowSelection, TheSelectionControlShowsTheAimedColumnOnceTheMatchRuns)
{
    FieldScene s = Markers();
    s.Bus().Fire(core::GameStart{});
    // The aim goes through the selection control this time, so the turn is given to the local
    // player first.
    s.Get<model::GameTurn>().IsLocalPlayerTurn = true;
    s.Aim(2);
    auto& markers = s.Markers();
    ExpectNear(markers.hoverPlacement->WorldPosition(), s.Get<model::StageInfo>().Positions[2] + glm::vec3(0, 11, 0));
    // The column is empty, so the landing cell is 0 and its centre 1 above the plate, while the
    // hovering cube stays at 11, above all five cells.
    ExpectNear(markers.wireframe->WorldPosition(), s.Get<model::StageInfo>().Positions[2] + glm::vec3(0, 1, 0));
    EXPECT_TRUE(Shown(*markers.wireframe));
}

} // namespace
} // namespace quadlo::view
