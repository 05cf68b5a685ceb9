/*
 * Checks the frame clock, mostly with time that the tests control. Advance collects time on a
 * driven clock, and BeginFrame turns what has passed into the values of the new frame, which then
 * stay fixed until the next BeginFrame. The scale applies to Delta and Now, but not to
 * UnscaledDelta and RealTimeSinceStart.
 */
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace quadlo::engine {
namespace {

TEST(Time, DrivenFramesAccumulateTheAdvancedTime)
{
    Time time = Time::Driven();
    time.BeginFrame();
    EXPECT_EQ(time.Delta(), 0.0);
    EXPECT_EQ(time.FrameCount(), 1u);

    time.Advance(0.25);
    time.Advance(0.25);
    // Both advances since the last frame count together: 0.25 + 0.25.
    time.BeginFrame();
    EXPECT_DOUBLE_EQ(time.Delta(), 0.5);
    EXPECT_DOUBLE_EQ(time.Now(), 0.5);

    time.BeginFrame(); // nothing advanced: a frame of no time
    EXPECT_EQ(time.Delta(), 0.0);
    EXPECT_DOUBLE_EQ(time.Now(), 0.5);
    EXPECT_EQ(time.FrameCount(), 3u);
}

TEST(Time, ScaleSlowsTheFrameClockButNotRealTime)
{
    Time time = Time::Driven();
    time.SetScale(0.5);
    time.Advance(1.0);
    time.BeginFrame();
    EXPECT_DOUBLE_EQ(time.Delta(), 0.5);
    EXPECT_DOUBLE_EQ(time.UnscaledDelta(), 1.0);
    EXPECT_DOUBLE_EQ(time.Now(), 0.5);
    EXPECT_DOUBLE_EQ(time.RealTimeSinceStart(), 1.0);

    time.SetScale(0);
    time.Advance(2.0);
    time.BeginFrame();
    // Scale 0 holds the frame clock at 0.5 while real time goes on to 1 + 2.
    EXPECT_DOUBLE_EQ(time.Now(), 0.5);
    EXPECT_DOUBLE_EQ(time.RealTimeSinceStart(), 3.0);
}

TEST(Time, ValuesStayFixedWithinAFrame)
{
    double source = 10.0;
    // The reading at construction, 10, is the zero point, so a later reading of 11 means one
    // second.
    Time time([&source] { return source; });
    source = 11.0;
    time.BeginFrame();
    source = 50.0; // read only at the next frame
    EXPECT_DOUBLE_EQ(time.RealTimeSinceStart(), 1.0);
    EXPECT_DOUBLE_EQ(time.Now(), 1.0);
}

TEST(Time, SourceGoingBackwardsCountsAsNoTime)
{
    double source = 5.0;
    Time time([&source] { return source; });
    source = 7.0;
    time.BeginFrame();
    source = 6.0;
    time.BeginFrame();
    EXPECT_EQ(time.Delta(), 0.0);
    source = 8.0;
    time.BeginFrame();
    EXPECT_DOUBLE_EQ(time.Delta(), 1.0); // from the highest value seen, not from 6
    // The three frames lasted 2, 0 and 1 seconds.
    EXPECT_DOUBLE_EQ(time.Now(), 3.0);
}

TEST(Time, RefusesBadValues)
{
    Time time = Time::Driven();
    EXPECT_THROW(time.SetScale(-1), std::invalid_argument);
    EXPECT_THROW(time.SetScale(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(time.Advance(-0.1), std::invalid_argument);
    EXPECT_THROW(time.Advance(std::numeric_limits<double>::infinity()), std::invalid_argument);
    // The refused values have left the scale as it was.
    EXPECT_EQ(time.Scale(), 1.0);

    Time real = Time::Real();
    EXPECT_FALSE(real.IsDriven());
    EXPECT_THROW(real.Advance(1), std::logic_error);
    // A clock needs a callable source, so an empty one is refused at construction and not at the
    // first frame.
    EXPECT_THROW(Time(Time::Source{}), std::invalid_argument);
}

TEST(Time, RealClockNeverRunsBackwards)
{
    Time time = Time::Real();
    time.BeginFrame();
    const double first = time.RealTimeSinceStart();
    time.BeginFrame();
    EXPECT_GE(first, 0.0);
    // Not strictly greater, since two frames in quick succession may read the same instant.
    EXPECT_GE(time.RealTimeSinceStart(), first);
    EXPECT_GE(time.Delta(), 0.0);
}

} // namespace
} // namespace quadlo::engine
