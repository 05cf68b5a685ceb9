/*
 * Runs jobs on a fixed set of threads that share one queue: Post appends under the mutex and wakes
 * one thread, and Loop takes from the front, so jobs start in the order they were posted.
 */
#include "server/game/Workers.h"

#include "server/Log.h"

namespace quadlo::server::game {

Workers::Workers(int threads)
{
    for (int i = 0; i < threads; ++i)
        _threads.emplace_back([this] { Loop(); });
}

Workers::~Workers()
{
    Stop();
}

void Workers::Post(std::function<void()> job)
{
    if (_threads.empty()) {
        job();
        return;
    }
    std::lock_guard lock(_mutex);
    if (_stopped)
        return;
    _jobs.push_back(std::move(job));
    _ready.notify_one();
}

void Workers::Loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            // A stop ends the wait too, but a thread leaves only once the queue is empty, so jobs
            // queued before Stop still run.
            _ready.wait(lock, [this] { return _stopped || !_jobs.empty(); });
            if (_jobs.empty())
                return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        try {
            job();
        } catch (const std::exception& e) {
            log::Error("worker-job-failed", {{"error", e.what()}});
        }
    }
}

void Workers::Stop()
{
    {
        std::lock_guard lock(_mutex);
        if (_stopped)
            return;
        _stopped = true;
        _ready.notify_all();
    }
    // Joined without holding the mutex, which the loops need to take the last jobs.
    for (auto& thread : _threads)
        thread.join();
    _threads.clear();
}

} // namespace quadlo::server::game
