#pragma once
// Answers that may go out only once their commits are on disk wait here, off the network threads:
// one thread waits for the shared sync on their behalf (leading it when nobody else does) and
// hands each answer on, in the order the requests were handled, once its commits are durable and
// the notices they made are sent. A network thread thus never blocks on the disk, and every
// request handled while a sync runs joins the next one.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quadlo::server::game {

struct World;

class Settler {
public:
    explicit Settler(World& world);
    // Hands on what is still queued (after its sync), then ends the thread.
    ~Settler();
    Settler(const Settler&) = delete;
    Settler& operator=(const Settler&) = delete;

    // Runs `then` on the settler's thread once commits up to `commits` are durable and the
    // notices sealed with them sent.
    void After(std::uint64_t commits, std::function<void()> then);
    void Stop();

private:
    struct Waiting {
        std::uint64_t commits;
        std::function<void()> then;
    };

    void Loop();

    World& _world;
    std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<Waiting> _queue;
    bool _stopped = false;
    std::thread _thread;
};

} // namespace quadlo::server::game
