/*
 * Checks that a wall clock follows an injected nanosecond source until Advance or Set drives it,
 * and returns to that source on Release.
 */
#include "match/WallClock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quadlo::match {
namespace {

TEST(WallClock, FollowsItsSourceUntilDriven)
{
    std::int64_t source = 1'700'000'000'000'000'000;
    WallClock clock([&] { return source; });
    EXPECT_EQ(clock.Nanoseconds(), source);
    source += 5;
    EXPECT_EQ(clock.Nanoseconds(), source);
    EXPECT_FALSE(clock.IsDriven());

    // The 1.5 s is added to the stopped reading of 1'700'000'000'000'000'005; the second added to
    // `source` next must not show.
    clock.Advance(1.5); // stops it where it stood, then moves it
    source += 1'000'000'000;
    EXPECT_TRUE(clock.IsDriven());
    EXPECT_EQ(clock.Nanoseconds(), 1'700'000'001'500'000'005);

    clock.Set(2'000'000'000'250'000'000);
    EXPECT_DOUBLE_EQ(clock.Seconds(), 2'000'000'000.25);

    clock.Release();
    EXPECT_EQ(clock.Nanoseconds(), source);
}

TEST(WallClock, ADrivenClockMovesOnlyWhenTold)
{
    WallClock clock(WallClock::DrivenAt{10'000'000'000});
    EXPECT_DOUBLE_EQ(clock.Seconds(), 10.0);
    clock.Advance(30);
    clock.Advance(-0.5);
    EXPECT_EQ(clock.Nanoseconds(), 39'500'000'000);
    clock.Release();
    // This clock was built without a source, so once released it has nothing to read.
    EXPECT_THROW(clock.Nanoseconds(), std::logic_error);
}

TEST(WallClock, SecondsKeepMillisecondsOfPresentDayTimes)
{
    // Server times are about 1.7e18 ns; a double must still tell milliseconds apart.
    const std::int64_t now = 1'733'155'200'123'000'000;
    // Doubles near 1.7e9 are about 2.4e-7 apart, so 1e-6 covers the rounding.
    EXPECT_NEAR(WallClock::SecondsFrom(now + 1'000'000) - WallClock::SecondsFrom(now), 0.001, 1e-6);
}

} // namespace
} // namespace quadlo::match
