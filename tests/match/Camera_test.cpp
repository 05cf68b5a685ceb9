/*
 * Tests the camera's sweep over the field, a position from 0 to 1 that also decides the selected
 * column. Each test builds a match scene, on a ring or a flat field, moves the camera by calls,
 * keys or frames, and reads the result from the shared model::Cam or the selection. Tuning values
 * such as the damping are set on that model first, so that the expected numbers can be worked out
 * by hand.
 */
#include "match/Camera.h"

#include "match/SelectionController.h"
#include "match/TutorialRestriction.h"
#include "tests/match/MatchFixture.h"

#include <gtest/gtest.h>

namespace quadlo::match {
namespace {

using fixture::MatchScene;

TEST(Camera, APositionPastEitherEndWrapsOnARingAndStopsOnAFlatField)
{
    struct Case {
        bool ring;
        float set;
        float pos;
    };
    // A ring drops whole turns, 2.25 -> 0.25, but keeps 1.0 itself; below 0 it lands on 1, not on
    // 0.7.
    const Case cases[] = {
        {true, 1.3f, 0.3f}, {true, 2.25f, 0.25f}, {true, 1.0f, 1.0f},   {true, -0.3f, 1.0f}, // below 0: exactly 1
        {true, 0.4f, 0.4f}, {false, 1.3f, 1.0f},  {false, -0.2f, 0.0f}, {false, 0.7f, 0.7f},
    };
    for (const Case& c : cases) {
        MatchScene match(c.ring ? MatchScene::Ring(8, 5) : MatchScene::Flat(7, 6));
        match.Get<Camera>().Set(c.set, true);
        EXPECT_FLOAT_EQ(match.Get<model::Cam>().CurrentPos, c.pos) << (c.ring ? "ring " : "flat ") << c.set;
    }
}

TEST(Camera, EveryPositionSelectsItsColumn)
{
    MatchScene match(MatchScene::Ring(8, 5));
    auto& camera = match.Get<Camera>();
    // The column is the position times the 8 columns: 0.5 gives 4, 0.25 gives 2, and 1 gives 8,
    // which on the ring is column 0.
    camera.Set(0.5f, true);
    EXPECT_EQ(match.Get<model::Selection>().CurrentColumn(), 4);
    camera.Move(0.75f); // 1.25 -> 0.25
    EXPECT_EQ(match.Get<model::Selection>().CurrentColumn(), 2);
    camera.Move(-0.5f); // -0.25 -> 1: the same column as 0
    EXPECT_EQ(match.Get<model::Selection>().CurrentColumn(), 0);
}

TEST(Camera, AFlickLeavesAVelocityThatShrinksEachFrameUntilItStops)
{
    MatchScene match(MatchScene::Ring(8, 5));
    auto& cam = match.Get<model::Cam>();
    cam.SwipeFactor = 0.0001f;
    cam.VelocityDamping = 0.5f;
    auto& camera = match.Get<Camera>();
    camera.Set(0.5f, false);
    camera.Swipe(-800); // a flick to the left moves the camera to the right
    // 800 x 0.0001, with the sign turned round.
    EXPECT_FLOAT_EQ(cam.CurrentVelocity, 0.08f);

    // A frame first moves by the velocity, 0.5 + 0.08, and then damps it, 0.08 x 0.5.
    match.Frame();
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.58f);
    EXPECT_FLOAT_EQ(cam.CurrentVelocity, 0.04f);
    match.Frame();
    match.Frame(); // 0.04 + 0.02 spent; 0.01 left
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.64f);
    EXPECT_FLOAT_EQ(cam.CurrentVelocity, 0.01f);
    match.Frame();
    EXPECT_EQ(cam.CurrentVelocity, 0.0f) << "0.01 or less stops without moving";
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.64f);

    camera.Swipe(-800);
    camera.StopVelocity(); // a finger on the screen
    match.Frame();
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.64f);
}

TEST(Camera, DragsMoveAgainstTheFingerScaledByTheRate)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Get<model::Cam>().TouchMoveRate = 0.05f;
    auto& camera = match.Get<Camera>();
    camera.Set(0.5f, false);
    camera.TouchMove(-2); // a drag to the left
    // 2 x 0.05 = 0.1 to the right of 0.5.
    EXPECT_FLOAT_EQ(match.Get<model::Cam>().CurrentPos, 0.6f);
}

TEST(Camera, WhileRotationIsForbiddenNothingMovesItYetAFlickIsSpent)
{
    MatchScene match(MatchScene::Ring(8, 5), MatchScene::Kind::Tutorial);
    auto& cam = match.Get<model::Cam>();
    auto& camera = match.Get<Camera>();
    camera.Set(0.5f, false);
    match.Get<TutorialRestriction>().canRotate = false;

    camera.TouchMove(-5);
    match.Key(engine::ui::Key::Right, true);
    match.Run(0.5);
    match.Key(engine::ui::Key::Right, false);
    camera.Swipe(-2000);
    EXPECT_GT(cam.CurrentVelocity, 0.0f) << "the flick's velocity is stored";
    match.Run(2);
    EXPECT_EQ(cam.CurrentVelocity, 0.0f) << "and spent";
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.5f);

    camera.Set(0.25f, false);
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.25f) << "the camera views may still place it";
}

TEST(Camera, EachMatchSceneStartsAtTheBeginningOfTheSweep)
{
    MatchScene match(MatchScene::Flat(7, 6));
    auto& cam = match.Get<model::Cam>();
    cam.CurrentPos = 0.8f;
    // A second Camera on the same model stands in for the next match; its constructor alone brings
    // 0.8 back to 0.
    Camera second(cam, match.Get<model::CamControls>(), match.Get<SelectionController>(), match.Get<IRestriction>(),
                  match.loop.GetTime());
    EXPECT_EQ(cam.CurrentPos, 0.0f);
}

} // namespace
} // namespace quadlo::match
