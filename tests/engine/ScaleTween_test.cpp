/*
 * Checks the easing curves as plain functions, then the scale tweens built on them, stepped by
 * hand with Advance or from a driven clock with Animate. The first step after a start only shows
 * the starting scale, however long it is, so the tests spend one step before the ones they
 * measure. A second TweenScale on the same node redirects the existing tween.
 */
#include "engine/anim/ScaleTween.h"

#include "engine/Node.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

namespace quadlo::engine::anim {
namespace {

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside)
{
    // Relies on the enum values being contiguous from 0; a curve placed after InOutBounce would
    // not be reached.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << "ease " << e;
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << "ease " << e;
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << "ease " << e;
        EXPECT_EQ(Evaluate(ease, 2.0f), 1.0f) << "ease " << e;
    }
}

TEST(Ease, CurvesHaveTheirShapeBetweenTheEnds)
{
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125. OutBounce at 0.5 is in its second arc: 7.5625
    // * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.5f, 0.5f},      {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},   {Ease::OutSine, 0.5f, 0.70710677f}, {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << "ease " << int(c.ease) << " at " << c.t;
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f); // overshoots before settling
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f); // pulls back before leaving
}

class ScaleTweenTest : public ::testing::Test {
protected:
    Node badge{"Badge"};
};

TEST_F(ScaleTweenTest, MovesFromTheCurrentScaleToTheTargetAlongTheCurve)
{
    badge.SetLocalScale(glm::vec3(0.5f));
    ScaleTween& tween = TweenScale(badge, glm::vec3(1.0f), 0.2f, Ease::OutQuad);
    tween.Advance(0.016f); // the frame it was started in
    EXPECT_EQ(badge.LocalScale(), glm::vec3(0.5f));
    tween.Advance(0.1f);
    EXPECT_NEAR(badge.LocalScale().x, 0.875f, 1e-6f); // 0.5 + 0.5 * OutQuad(0.5)
    tween.Advance(0.1f);
    // Exact equality holds at the end, with no rounding left over from the curve.
    EXPECT_EQ(badge.LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(tween.IsRunning());
}

TEST_F(ScaleTweenTest, ANewTargetStartsFromTheScaleReached)
{
    ScaleTween& tween = TweenScale(badge, glm::vec3(0.0f), 1.0f, Ease::Linear);
    tween.Advance(0);
    tween.Advance(0.5f);
    TweenScale(badge, glm::vec3(1.0f), 1.0f, Ease::Linear);
    // The same component is reused, so the reference `tween` stays valid for the steps below.
    EXPECT_EQ(badge.GetComponent<ScaleTween>(), &tween);
    tween.Advance(0);
    tween.Advance(0.5f);
    // The first tween had gone from 1 to 0.5, so halfway from there to 1 is 0.75.
    EXPECT_NEAR(badge.LocalScale().x, 0.75f, 1e-6f);
    tween.Complete();
    EXPECT_EQ(badge.LocalScale(), glm::vec3(1.0f));
}

TEST_F(ScaleTweenTest, AZeroDurationSetsTheTargetAtOnce)
{
    TweenScale(badge, glm::vec3(2.0f, 3.0f, 1.0f), 0.0f);
    // Set within the call itself, with no step needed; the component stays on the node but is not
    // running.
    EXPECT_EQ(badge.LocalScale(), glm::vec3(2.0f, 3.0f, 1.0f));
    EXPECT_FALSE(badge.GetComponent<ScaleTween>()->IsRunning());
}

TEST_F(ScaleTweenTest, RunsOnFrameTimeOrOnRealTimeWhenAsked)
{
    Time time = Time::Driven();
    time.SetScale(0.0f); // the game is paused
    ScaleTween& tween = TweenScale(badge, glm::vec3(2.0f), 0.5f, Ease::Linear);
    tween.Animate(time);
    time.Advance(0.25);
    time.BeginFrame();
    tween.Animate(time);
    // At time scale 0 the frame adds no game time, so the scale stays at 1.
    EXPECT_EQ(badge.LocalScale(), glm::vec3(1.0f));
    tween.SetUsesRealTime(true);
    tween.Animate(time);
    // The same frame's 0.25 s of real time is half of the 0.5 s duration: 1 + 0.5 = 1.5.
    EXPECT_NEAR(badge.LocalScale().x, 1.5f, 1e-6f);
}

} // namespace
} // namespace quadlo::engine::anim
