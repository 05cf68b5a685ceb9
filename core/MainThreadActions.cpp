/*
 * Actions enter a mutex-guarded deque at the back and leave from the front, one per lock.
 */
#include "core/MainThreadActions.h"

#include <utility>

namespace quadlo::core {

void MainThreadActions::Enqueue(Action action)
{
    std::scoped_lock lock(_mutex);
    _queue.push_back(std::move(action));
}

void MainThreadActions::Tick(double)
{
    Drain();
}

void MainThreadActions::Drain()
{
    for (;;) {
        Action action;
        {
            // Released before the action runs, so it can call Enqueue without deadlock.
            std::scoped_lock lock(_mutex);
            if (_queue.empty())
                return;
            action = std::move(_queue.front());
            _queue.pop_front();
        }
        if (action)
            action();
    }
}

} // namespace quadlo::core
