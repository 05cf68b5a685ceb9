/*
 * Feeds touches to a match scene and checks how they are told apart: a tap drops a cube, a
 * sideways drag turns the camera and may leave it spinning, and a downward drag drops. Tests that
 * expect a drop first aim and let the aim rest, or the drop would be refused for that reason. The
 * last test calls the flick calculation directly with made-up samples.
 */
#include "match/UITouchDetector.h"

#include "tests/match/MatchFixture.h"

#include <gtest/gtest.h>

namespace quadlo::match {
namespace {

using engine::ui::PointerAction;
using fixture::MatchScene;
using State = UITouchDetector::DragState;

TEST(UITouchDetector, ATapDropsACube)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Aim(3);
    match.Run(0.35);
    match.Touch(0, PointerAction::Down, {540, 900});
    match.Touch(0, PointerAction::Up, {540, 900});
    ASSERT_EQ(match.added.size(), 1u);
    EXPECT_EQ(match.added[0].move.column, 3);
}

TEST(UITouchDetector, AHorizontalDragTurnsTheCameraAgainstTheFingerAndFlicksOn)
{
    MatchScene match(MatchScene::Ring(8, 5));
    auto& cam = match.Get<model::Cam>();
    // The camera's tuning is set here so that the expected numbers below follow from the test
    // alone.
    cam.TouchMoveRate = 0.05f;
    cam.SwipeFactor = 0.00002f;
    cam.VelocityDamping = 0.9f;
    match.ui.Run(match.ui.Hold({800, 900}, {620, 900}, 6)); // 30 pixels a frame
    // The drag begins at the first move past the threshold; each later frame moves by
    // rate x frame time x 30 pixels.
    EXPECT_NEAR(cam.CurrentPos, 5 * 0.05f * MatchScene::FrameSeconds * 30, 1e-5);

    const float beforeLift = cam.CurrentPos;
    // The lift velocity is an average over six steps, five at 1800 and one at 0, so 1500 pixels
    // per second. Times the swipe factor that is 0.03, and one frame of damping leaves 0.027.
    match.Touch(0, PointerAction::Up, {620, 900});
    // Five frames at 1800 px/s to the left and the frame the finger rested before lifting.
    EXPECT_NEAR(cam.CurrentVelocity, 0.00002f * 1500 * 0.9f, 1e-6) << "one frame of it already spent";
    EXPECT_GT(cam.CurrentPos, beforeLift);
    match.Run(2);
    // Multiplying by 0.9 each frame only approaches zero, so an exact 0 requires that a small
    // remainder be cut off.
    EXPECT_EQ(cam.CurrentVelocity, 0.0f);
    EXPECT_TRUE(match.added.empty()) << "a drag is not a tap";

    cam.CurrentVelocity = 0.2f;
    match.Touch(1, PointerAction::Down, {100, 100});
    EXPECT_EQ(cam.CurrentVelocity, 0.0f) << "a touch stops the spinning camera";
}

TEST(UITouchDetector, AMostlyVerticalDragDropsOnlyWhenItEndsDownwards)
{
    struct Case {
        float dy;
        bool drops;
    };
    for (const Case& c : {Case{-40, true}, Case{40, false}}) {
        MatchScene match(MatchScene::Flat(7, 6));
        match.Aim(2);
        match.Run(0.35);
        const float pos = match.Get<model::Cam>().CurrentPos;
        // Five steps of 40 pixels make 200 vertically against 15 sideways. Screen y grows upwards
        // here, so a negative dy is a downward drag.
        match.ui.Run(match.ui.Swipe({540, 1000}, {555, 1000 + 5 * c.dy}, 5));
        EXPECT_EQ(match.added.size(), c.drops ? 1u : 0u) << "dy " << c.dy;
        EXPECT_FLOAT_EQ(match.Get<model::Cam>().CurrentPos, pos) << "a vertical drag does not turn";
    }
}

TEST(UITouchDetector, OnlyTheFingerWhoseDragBeganLastIsFollowed)
{
    MatchScene match(MatchScene::Ring(8, 5));
    auto& cam = match.Get<model::Cam>();
    match.ui.Run(match.ui.Hold({800, 900}, {710, 900}, 3));
    const float first = cam.CurrentPos;
    EXPECT_GT(first, 0.0f);

    // A second finger that only rests does nothing to the first one's drag.
    match.Touch(1, PointerAction::Down, {200, 300});
    match.Touch(0, PointerAction::Move, {680, 900});
    EXPECT_GT(cam.CurrentPos, first);

    // Once it drags, it takes over: the first finger's moves and lift are ignored.
    const float second = cam.CurrentPos;
    match.Touch(1, PointerAction::Move, {200, 340});
    match.Touch(1, PointerAction::Move, {200, 380});
    // A move of 180 pixels would turn the camera visibly if the first finger were still followed.
    match.Touch(0, PointerAction::Move, {500, 900});
    match.Touch(0, PointerAction::Up, {500, 900});
    EXPECT_FLOAT_EQ(cam.CurrentPos, second);
    EXPECT_EQ(cam.CurrentVelocity, 0.0f) << "the ignored lift leaves no flick";
}

TEST(UITouchDetector, FlickVelocityAveragesTheLastFifthOfASecond)
{
    struct Case {
        const char* what;
        std::deque<State> samples;
        State end;
        glm::vec2 velocity;
    };
    // Samples are queued oldest first, and the result is the mean of the step velocities, not
    // distance over total time. In the averaged case the steps give 1000 and 200, so 600, where
    // 110 pixels over 0.15 s would give about 733. A sample at the end's own time has no duration
    // to divide by, hence the skip.
    const Case cases[] = {
        {"nothing queued", {}, {{100, 0}, 1.0f, 0}, {0, 0}},
        {"one step", {{{0, 0}, 0.9f, 0}}, {{100, 0}, 1.0f, 0}, {1000, 0}},
        {"steps averaged newest first",
         {{{0, 0}, 0.85f, 0}, {{10, 0}, 0.9f, 0}},
         {{110, 0}, 1.0f, 0},
         {(100 / 0.1f + 10 / 0.05f) / 2, 0}},
        {"older than 0.2 s ignored", {{{-500, 0}, 0.5f, 0}, {{0, 0}, 0.9f, 0}}, {{100, 0}, 1.0f, 0}, {1000, 0}},
        {"a sample at the end's time is skipped",
         {{{0, 0}, 0.9f, 0}, {{100, 0}, 1.0f, 0}},
         {{100, 0}, 1.0f, 0},
         {1000, 0}},
        {"downwards is negative y", {{{0, 50}, 0.9f, 0}}, {{0, 0}, 1.0f, 0}, {0, -500}},
    };
    for (const Case& c : cases) {
        const glm::vec2 v = UITouchDetector::FlickVelocity(c.samples, c.end, c.end.Time);
        EXPECT_NEAR(v.x, c.velocity.x, 0.5f) << c.what;
        EXPECT_NEAR(v.y, c.velocity.y, 0.5f) << c.what;
    }
}

} // namespace
} // namespace quadlo::match
