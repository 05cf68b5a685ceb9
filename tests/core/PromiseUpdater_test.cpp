/*
 * Drives promise waits with hand-fed frame times, so no real clock is involved. WaitFor returns a
 * pending promise, and the Tick whose added seconds reach the wait resolves it and runs its
 * callbacks before returning. A wait created during a Tick is left for the next one.
 */
#include "core/PromiseUpdater.h"

#include "core/Container.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::core {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PromiseUpdater, WaitForZeroResolvesAtTheNextUpdateNeverInsideTheCall)
{
    PromiseUpdater timer;
    bool done = false;
    timer.WaitFor(0).Then([&] { done = true; });
    EXPECT_FALSE(done);

    timer.Tick(0.0);

    EXPECT_TRUE(done);
}

TEST(PromiseUpdater, ResolvesAtTheFirstUpdateWhereTheElapsedTimeReachesTheWait)
{
    // In the third case 0.5 + 0.49 = 0.99 falls short of 1.0 at frame 2, and 0.02 more gives 1.01
    // at frame 3. A negative wait counts as already reached, so even a Tick of 0 resolves it.
    struct Case {
        double seconds;
        std::vector<double> frames;
        int resolvedAtFrame; // 1-based
    };
    // 0.1 + 0.1 + 0.1 sums a hair below 0.3 in floating point and still counts.
    const Case cases[] = {
        {0.01, {0.004, 0.004, 0.004}, 3},
        {0.3, {0.1, 0.1, 0.1}, 3},
        {1.0, {0.5, 0.49, 0.02}, 3},
        {0.5, {2.0}, 1},
        {-1.0, {0.0}, 1},
    };
    for (const Case& k : cases) {
        PromiseUpdater timer;
        int frame = 0, resolvedAt = 0;
        timer.WaitFor(k.seconds).Then([&] { resolvedAt = frame; });
        for (double dt : k.frames) {
            // Raised before Tick because the callback reads frame while Tick runs; resolvedAt
            // stays 0 if the wait never resolves.
            ++frame;
            timer.Tick(dt);
        }
        EXPECT_EQ(resolvedAt, k.resolvedAtFrame) << "wait " << k.seconds;
        EXPECT_EQ(timer.PendingCount(), 0u);
    }
}

TEST(PromiseUpdater, WaitsDueTogetherResolveInCallOrderAndWaitsMadeMeanwhileCountFromTheNextUpdate)
{
    PromiseUpdater timer;
    std::vector<std::string> journal;
    timer.WaitFor(0.02).Then([&] { journal.push_back("b"); });
    timer.WaitFor(0.01).Then([&] {
        journal.push_back("a");
        timer.WaitFor(0).Then([&] { journal.push_back("chained"); });
    });

    // 0.016 reaches only the 0.01 wait. The second Tick makes it 0.032, past 0.02, and "b" comes
    // before "chained" because its WaitFor call was earlier.
    timer.Tick(0.016);
    EXPECT_THAT(journal, ElementsAre("a"));
    timer.Tick(0.016);
    EXPECT_THAT(journal, ElementsAre("a", "b", "chained"));
}

TEST(PromiseUpdater, TicksWithItsContainerAndIsReachableAsThePromiseTimer)
{
    Container c;
    c.Bind<PromiseUpdater>().AsSelf().WithInterfaces<IPromiseTimer, ITickable>();
    c.Start();
    std::vector<std::string> journal;

    // The splash chain: wait, act, wait again, act.
    c.Resolve<IPromiseTimer>()
        .WaitFor(0.01)
        .Then([&] {
            journal.push_back("load");
            // Returning the promise holds back the next step until this second wait, begun inside
            // the first Tick, resolves in the second.
            return c.Resolve<IPromiseTimer>().WaitFor(0.01);
        })
        .Then([&] { journal.push_back("next"); });

    c.Tick(0.016);
    EXPECT_THAT(journal, ElementsAre("load"));
    c.Tick(0.016);
    EXPECT_THAT(journal, ElementsAre("load", "next"));
}

} // namespace
} // namespace quadlo::core
