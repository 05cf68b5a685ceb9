/*
 * Drives the column selection through whole match scenes and checks what follows from it: the
 * column chosen, the markers shown, whether a drop is allowed and the feedback played. Aims come
 * in either as camera positions or as columns from the remote player. A drop needs the aim to have
 * rested, so the tests let frames run between aiming and dropping. Where warm-up or the opponent's
 * turn matters, a server record is applied before the aim.
 */
#include "match/SelectionController.h"

#include "engine/AudioOutput.h"
#include "match/Camera.h"
#include "tests/match/MatchFixture.h"

#include <gtest/gtest.h>

namespace quadlo::match {
namespace {

using fixture::MatchScene;

// The index is the camera position times the number of steps in the sweep. The ring of 8 has 8
// steps, so 0.1875 gives 1.5 and 0.9 gives 7.2, which rounds to 7. The flat field of 5 has 4
// steps, so 0.625 gives 2.5.
TEST(SelectionController, TheCameraSweepSelectsColumnsWithHalvesGoingToTheEvenIndex)
{
    struct Case {
        view::Stage stage;
        float camPos;
        int column;
    };
    // A ring of 8 sweeps 0..7 and back to 0 (9 entries); a flat field of 7 sweeps 0..6.
    const Case cases[] = {
        {MatchScene::Ring(8, 5), 0.0f, 0},    {MatchScene::Ring(8, 5), 0.0625f, 0}, // index 0.5 -> 0
        {MatchScene::Ring(8, 5), 0.1875f, 2}, // index 1.5 -> 2
        {MatchScene::Ring(8, 5), 0.9f, 7},    {MatchScene::Ring(8, 5), 1.0f, 0}, // the sweep ends where it began
        {MatchScene::Flat(7, 6), 0.5f, 3},    {MatchScene::Flat(7, 6), 0.25f, 2}, // index 1.5 -> 2
        {MatchScene::Flat(7, 6), 1.0f, 6},    {MatchScene::Flat(5, 6), 0.125f, 0}, // index 0.5 -> 0
        {MatchScene::Flat(5, 6), 0.625f, 2}, // index 2.5 -> 2
    };
    for (const Case& c : cases) {
        MatchScene match(c.stage);
        // Starting from -1 means no case begins on its expected column, so a call that did nothing
        // would fail even where column 0 is expected.
        match.Get<model::Selection>().SetCurrentColumn(-1);
        match.Get<SelectionController>().CameraMoved(c.camPos, true);
        EXPECT_EQ(match.Get<model::Selection>().CurrentColumn(), c.column)
            << c.stage.Columns << (c.stage.WrapAround ? " on a ring" : " flat") << " at " << c.camPos;
    }
}

TEST(SelectionController, AimingPastEitherEndWrapsToTheOtherEnd)
{
    struct Case {
        std::vector<int> order;
        float camPos;
        int column;
    };
    // The field has columns 0 to 3, and each order holds one entry just outside it. Position 0
    // picks the -1, which becomes column 3; position 1 picks the 4, which becomes column 0.
    for (const Case& c : {Case{{-1, 0, 1, 2, 3}, 0.0f, 3}, Case{{0, 1, 2, 3, 4}, 1.0f, 0}}) {
        MatchScene match(MatchScene::Flat(4, 4));
        match.Get<model::StageInfo>().SelectionOrder = c.order;
        match.Get<model::Selection>().SetCurrentColumn(2);
        match.Get<SelectionController>().CameraMoved(c.camPos, true);
        EXPECT_EQ(match.Get<model::Selection>().CurrentColumn(), c.column);
    }
}

// The times bracket the rest that is needed: 0.25 s after an aim is too short and 0.35 s is
// enough.
TEST(SelectionController, ADropIsAllowedOnlyOnceTheAimHasRested)
{
    MatchScene match(MatchScene::Flat(7, 6));
    auto& selection = match.Get<model::Selection>();
    match.Aim(4);
    EXPECT_EQ(selection.CurrentColumn(), 4);
    EXPECT_TRUE(match.markers->columnShown);
    EXPECT_EQ(match.markers->columnHeight, 6);
    EXPECT_EQ(match.markers->wire, 0) << "the landing marker shows at once";
    EXPECT_FALSE(selection.CanDrop());

    match.Run(0.25);
    match.Drop();
    EXPECT_TRUE(match.added.empty()) << "too early";
    match.Aim(5);
    // Half a second has now passed since the first aim, but only 0.25 s since the aim at column 5,
    // and the later one counts.
    match.Run(0.25);
    EXPECT_FALSE(selection.CanDrop()) << "a new aim starts the rest again";
    match.Run(0.1);
    EXPECT_TRUE(selection.CanDrop());
    match.Drop();
    // Exactly one cube shows that the early drop was discarded and not kept until the rest was
    // over.
    ASSERT_EQ(match.added.size(), 1u);
    EXPECT_EQ(match.added[0].move.column, 5);
}

TEST(SelectionController, AFullColumnShowsNoLandingPlaceAndTakesNoCube)
{
    MatchScene match(MatchScene::Flat(4, 2));
    match.Play(1);
    match.Play(1);
    ASSERT_EQ(match.added.size(), 2u);
    // Aiming elsewhere first makes the return to column 1 a real change, since aiming at the
    // selected column again has no effect.
    match.Aim(2);
    match.Aim(1);
    // A full second is well past the rest, so only the full column can be what forbids the drop.
    match.Run(1);
    EXPECT_TRUE(match.markers->columnShown);
    EXPECT_FALSE(match.markers->wire.has_value());
    EXPECT_FALSE(match.Get<model::Selection>().CanDrop());
    match.Drop();
    EXPECT_EQ(match.added.size(), 2u);
}

TEST(SelectionController, DuringWarmUpTheMarkersHideAndReturnWhenTheMatchStarts)
{
    MatchScene match(MatchScene::Flat(7, 6));
    // The second argument places the start one second ahead, which puts the match in warm-up.
    match.Apply(match.Record({}, 1));
    match.Aim(3);
    EXPECT_FALSE(match.markers->columnShown);
    EXPECT_FALSE(match.markers->wire.has_value());
    match.Run(0.5);
    match.Drop();
    EXPECT_TRUE(match.added.empty());
    EXPECT_EQ(match.haptics.PulseCount(), 0) << "no feedback while the match has not begun";

    match.Run(0.6); // the start time passes; nobody touches anything
    EXPECT_TRUE(match.markers->columnShown);
    EXPECT_EQ(match.markers->wire, 0);
    match.Run(0.35);
    EXPECT_TRUE(match.Get<model::Selection>().CanDrop());
}

TEST(SelectionController, OnlyThePlayersOwnAimGivesFeedback)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Get<SelectionController>().CameraMoved(0.5f, false); // a camera view placing itself
    EXPECT_EQ(match.Get<model::Selection>().CurrentColumn(), 3);
    EXPECT_EQ(match.haptics.PulseCount(), 0);
    EXPECT_EQ(match.audio.PlayCount(engine::Clip::SelectionChange), 0);

    match.Aim(5);
    EXPECT_EQ(match.haptics.PulseCount(), 1);
    EXPECT_EQ(match.audio.PlayCount(engine::Clip::SelectionChange), 1);
    match.Aim(5);
    EXPECT_EQ(match.haptics.PulseCount(), 1) << "the same column again changes nothing";
}

TEST(SelectionController, TheCameraDoesNotSelectDuringTheOpponentsTurn)
{
    MatchScene match(MatchScene::Flat(7, 6));
    // The match began a second ago, so it is the turn, not warm-up, that keeps the selection at
    // column 0.
    match.Apply(match.Record({}, -1, true)); // we are B: A moves first
    match.Aim(4);
    EXPECT_EQ(match.Get<model::Selection>().CurrentColumn(), 0);
    EXPECT_FALSE(match.markers->wire.has_value());
}

TEST(SelectionController, TheOpponentsAimMovesTheSelectionAsItIs)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Apply(match.Record({}, -1, true));
    auto& selection = match.Get<SelectionController>();
    selection.UpdateFromRemote(4);
    EXPECT_EQ(match.Get<model::Selection>().CurrentColumn(), 4);
    EXPECT_TRUE(match.markers->columnShown);
    EXPECT_FALSE(match.markers->wire.has_value()) << "not our turn: no landing place";

    MatchScene own(MatchScene::Flat(7, 6));
    own.Apply(own.Record({}, -1));
    // The columns run from 0 to 6, so 9 is stored although it lies outside the field; the refusal
    // comes later, when the drop is decided.
    own.Get<SelectionController>().UpdateFromRemote(9);
    EXPECT_EQ(own.Get<model::Selection>().CurrentColumn(), 9) << "no range check";
    own.Run(1);
    EXPECT_FALSE(own.Get<model::Selection>().CanDrop()) << "a column that does not exist takes no cube";
    own.Get<SelectionController>().UpdateFromRemote(2);
    own.Run(0.35);
    EXPECT_TRUE(own.Get<model::Selection>().CanDrop()) << "during our own turn too";
}

} // namespace
} // namespace quadlo::match
