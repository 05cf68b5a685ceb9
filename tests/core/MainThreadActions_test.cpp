/*
 * Checks that closures given to Enqueue, from whichever thread, wait for Tick and run inside it on
 * the calling thread. Closures from one producer keep their order, while the order between
 * producers is left open. The recording variables need no lock because only the thread that calls
 * Tick touches them.
 */
#include "core/MainThreadActions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quadlo::core {
namespace {

using ::testing::ElementsAre;

TEST(MainThreadActions, RunsActionsFromSeveralThreadsEachInItsOrder)
{
    constexpr int Threads = 4;
    constexpr int PerThread = 500;
    MainThreadActions actions;
    std::vector<std::vector<int>> seen(Threads); // touched only by the main thread

    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i)
                actions.Enqueue([&seen, t, i] { seen[t].push_back(i); });
        });
    // Drain while the workers are still queueing, as frames would.
    for (int frame = 0; frame < 20; ++frame)
        actions.Tick(0.016);
    // After the joins nothing more can be queued, so the last Tick must empty the queue; the 20
    // frames above may finish before the workers do.
    for (auto& w : workers)
        w.join();
    actions.Tick(0.016);

    for (int t = 0; t < Threads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(PerThread)) << "thread " << t;
        for (int i = 0; i < PerThread; ++i)
            ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(MainThreadActions, TickDrainsActionsQueuedWhileDraining)
{
    MainThreadActions actions;
    std::vector<int> journal;
    actions.Enqueue([&] {
        journal.push_back(1);
        // Queued behind the closure that pushes 2, so one Tick gives 1, 2, 3.
        actions.Enqueue([&] { journal.push_back(3); });
    });
    actions.Enqueue([&] { journal.push_back(2); });

    actions.Tick(0.016);

    EXPECT_THAT(journal, ElementsAre(1, 2, 3));
}

TEST(MainThreadActions, NothingRunsBeforeTick)
{
    MainThreadActions actions;
    bool ran = false;
    std::thread([&] { actions.Enqueue([&] { ran = true; }); }).join();

    EXPECT_FALSE(ran);
    actions.Tick(0.016);
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace quadlo::core
