#include "server/game/Scheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "server/game/Clock.h"

namespace quadlo::server::game {
namespace {

// A task that fails (as one does while the database restarts) is not lost: it runs again a second
// later, unless it had already set or cancelled its own key.
TEST(Scheduler, AFailedTaskRunsAgainASecondLaterUnlessItReArmedOrCancelledItself)
{
    enum class Before { Nothing, ReArm, Cancel };
    struct Case {
        Before before;
        int runsAfterASecond;
        int runsAfterThree;
    };
    const Case cases[] = {{Before::Nothing, 2, 3}, {Before::ReArm, 1, 2}, {Before::Cancel, 1, 1}};
    for (const auto& c : cases) {
        Clock clock(0, true);
        Scheduler scheduler(clock);
        int runs = 0;
        int rearmed = 0;
        Scheduler::Task task = [&] {
            ++runs;
            if (c.before == Before::ReArm)
                scheduler.Set("m", clock.Now() + 3 * Clock::Second, [&] { ++rearmed, ++runs; });
            if (c.before == Before::Cancel)
                scheduler.Cancel("m");
            throw std::runtime_error("the database is away");
        };
        scheduler.Set("m", clock.Now(), task);
        scheduler.RunDue();
        EXPECT_EQ(runs, 1);
        clock.Advance(Clock::Second);
        scheduler.RunDue();
        EXPECT_EQ(runs, c.runsAfterASecond) << static_cast<int>(c.before);
        clock.Advance(2 * Clock::Second);
        scheduler.RunDue();
        EXPECT_EQ(runs, c.runsAfterThree) << static_cast<int>(c.before);
        EXPECT_EQ(rearmed, c.before == Before::ReArm ? 1 : 0);
    }
}

} // namespace
} // namespace quadlo::server::game
