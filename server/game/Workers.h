#pragma once
// A small pool of threads for work that must not hold the game lock, like the bots' searches.
// With no threads, Post runs the job at once on the caller's thread (manual test clock).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quadlo::server::game {

class Workers {
public:
    explicit Workers(int threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void Post(std::function<void()> job);
    // Finishes queued jobs and joins the threads; later jobs are dropped.
    void Stop();

private:
    void Loop();

    std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    bool _stopped = false;
};

} // namespace quadlo::server::game
