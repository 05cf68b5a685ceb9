/*
 * Checks gold formatting, the free-gold timer and local gold deductions without a server.
 * ResourceRig wires a controller to plain resources, a signal bus and a clock the test sets by
 * hand, so times are exact and changes can be read straight from the model.
 */
#include "backend/ResourceController.h"

#include "backend/Models.h"
#include "core/Signals.h"
#include "match/WallClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace quadlo::backend {
namespace {

constexpr std::int64_t Second = 1'000'000'000;
// In nanoseconds, 1.7e18, which leaves ample room below the 64-bit limit of about 9.2e18 for the
// offsets added in the tests.
constexpr std::int64_t LastClaim = 1'700'000'000 * Second;

struct ResourceRig {
    core::SignalBus bus;
    model::Resources resources{.Gold = 500, .LastFreeClaimTime = LastClaim};
    match::WallClock clock{match::WallClock::DrivenAt{LastClaim}};
    // Works on the three members above, so they must stay declared before it.
    ResourceController controller{resources, bus, clock};
    int resourceChanges = 0;

    ResourceRig()
    {
        core::DeclareBaseSignals(bus);
        bus.Subscribe<core::ModelChange>(this, [this](const core::ModelChange& c) {
            resourceChanges += c.kind == core::ModelChange::Kind::Resources;
        });
    }
};

TEST(ResourceController, FormatGoldGroupsThousandsWithAtLeastTwoDigits)
{
    // Zero is the one value shown as a single digit; 5 becomes "05", and the sign stays outside
    // the padding, as in "-05". The smallest value is listed because its magnitude does not fit in
    // the same type, so simply negating it would overflow.
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {5, "05"},
        {7, "07"},
        {10, "10"},
        {999, "999"},
        {1000, "1,000"},
        {12500, "12,500"},
        {1234567, "1,234,567"},
        {-5, "-05"},
        {-1234, "-1,234"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceController::FormatGold(c.value), c.text) << c.value;
}

TEST(ResourceController, FreeGoldTimerCountsWholeSecondsOnTheWallClock)
{
    // The remaining time is 14400 minus the elapsed whole seconds, with fractions cut toward zero.
    // Claiming needs more than 14400: at 14400.999999999 seconds the remainder is still 0 and the
    // claim refused, at 14401 it is -1 and allowed. Three seconds before the claim time gives -3
    // and 14403.
    const struct {
        std::int64_t sinceClaim; // nanoseconds on the wall clock since the claim
        std::int64_t secondsSince;
        std::int64_t secondsUntil;
        bool canClaim;
    } cases[] = {
        {0, 0, 14400, false},
        {Second - 1, 0, 14400, false},
        {3600 * Second, 3600, 10800, false},
        {14400 * Second, 14400, 0, false},
        {14400 * Second + Second - 1, 14400, 0, false},
        {14401 * Second, 14401, -1, true},
        // A claim time ahead of this clock counts toward zero, not down past it.
        {-Second / 2, 0, 14400, false},
        {-3 * Second, -3, 14403, false},
    };
    for (const auto& c : cases) {
        // A new rig for each case keeps one clock setting from influencing the next.
        ResourceRig rig;
        rig.clock.Set(LastClaim + c.sinceClaim);
        EXPECT_EQ(rig.controller.SecondsSinceClaim(), c.secondsSince) << c.sinceClaim;
        EXPECT_EQ(rig.controller.SecondsUntilClaim(), c.secondsUntil) << c.sinceClaim;
        EXPECT_EQ(rig.controller.CanClaim(), c.canClaim) << c.sinceClaim;
    }
}

TEST(ResourceController, ReduceGoldLocalHasNoLowerBoundAndAnnouncesEachChange)
{
    ResourceRig rig;
    rig.controller.ReduceGoldLocal(300);
    EXPECT_EQ(rig.resources.Gold, 200);
    EXPECT_EQ(rig.controller.GetGoldAsString(), "200");
    // Takes more than is left: 200 - 1450 = -1250, which is kept as a debt and not cut off at
    // zero.
    rig.controller.ReduceGoldLocal(1450);
    EXPECT_EQ(rig.resources.Gold, -1250);
    EXPECT_EQ(rig.controller.GetGoldAsString(), "-1,250");
    // One Resources change for each of the two calls, including the one that went below zero.
    EXPECT_EQ(rig.resourceChanges, 2);
}

} // namespace
} // namespace quadlo::backend
