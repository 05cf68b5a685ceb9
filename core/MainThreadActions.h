#pragma once

#include "core/Lifecycle.h"

#include <deque>
#include <functional>
#include <mutex>

namespace quadlo::core {

// The one hand-over from worker threads to the main thread: callbacks of the WebSocket client,
// the ad network and deep links are queued here and run in the next frame's Tick.
class MainThreadActions final : public ITickable {
public:
    using Action = std::function<void()>;

    // Any thread. Actions run in the order they were queued.
    void Enqueue(Action action);

    // Main thread: runs queued actions one after the other until the queue is empty, including
    // actions queued meanwhile (so an action that always queues another never lets Tick return).
    // Exceptions thrown by an action are not caught; the actions behind it stay queued.
    void Tick(double deltaSeconds) override;

    // Runs the queue without a frame; for shutdown and tests.
    void Drain();

private:
    std::mutex _mutex;
    std::deque<Action> _queue;
};

} // namespace quadlo::core
