/*
 * Keeps waiting tasks in two structures under one mutex: a map by key, for replacing and
 * cancelling, and a set ordered by time, for finding the next one due. A due task leaves both
 * before it runs with the mutex released, so it may call Set or Cancel itself. Meanwhile its key
 * stands in _running with a flag, which decides whether a failure puts the task back. Loop drives
 * this on its own thread, RunDue on the caller's.
 */
#include "server/game/Scheduler.h"

#include <chrono>

#include "server/Log.h"
#include "server/game/Clock.h"

namespace quadlo::server::game {

namespace {

// A task that fails (the database away for a moment) runs again after this unless it set or
// cancelled its key itself before failing: a match's turns must still run out, and the periodic
// work must go on once the database is back.
constexpr std::int64_t RetryAfterNs = 1'000'000'000;

} // namespace

Scheduler::Scheduler(const Clock& clock) : _clock(clock)
{
    if (!_clock.Manual())
        _thread = std::thread([this] { Loop(); });
}

Scheduler::~Scheduler()
{
    Stop();
}

void Scheduler::Set(const std::string& key, std::int64_t at, Task task)
{
    std::lock_guard lock(_mutex);
    // Tells Run that the key was decided anew while its task ran, so a failure must not bring the
    // old task back.
    if (auto running = _running.find(key); running != _running.end())
        running->second = true;
    if (auto it = _entries.find(key); it != _entries.end()) {
        // The set's element is found by its full tuple, so it is rebuilt from the entry before the
        // entry goes. Left behind, it would point PopDue to a missing or newer task.
        _order.erase({it->second.at, it->second.sequence, key});
        _entries.erase(it);
    }
    // Breaks ties: of two tasks for the same time, the one set first runs first.
    auto sequence = ++_sequence;
    _entries.emplace(key, Entry{at, sequence, std::move(task)});
    _order.emplace(at, sequence, key);
    _changed.notify_one();
}

void Scheduler::Cancel(const std::string& key)
{
    std::lock_guard lock(_mutex);
    if (auto running = _running.find(key); running != _running.end())
        running->second = true;
    if (auto it = _entries.find(key); it != _entries.end()) {
        _order.erase({it->second.at, it->second.sequence, key});
        _entries.erase(it);
    }
}

// The caller holds _mutex. A task whose time equals the present is due.
bool Scheduler::PopDue(std::string& key, Task& task)
{
    if (_order.empty())
        return false;
    auto first = _order.begin();
    if (std::get<0>(*first) > _clock.Now())
        return false;
    key = std::get<2>(*first);
    _order.erase(first);
    auto it = _entries.find(key);
    task = std::move(it->second.task);
    _entries.erase(it);
    _running[key] = false;
    return true;
}

void Scheduler::Run(const std::string& key, Task& task)
{
    bool failed = false;
    try {
        task();
    } catch (const std::exception& e) {
        log::Error("scheduled-task-failed", {{"task", key}, {"error", e.what()}});
        failed = true;
    }
    std::lock_guard lock(_mutex);
    auto running = _running.find(key);
    bool touched = running == _running.end() || running->second;
    if (running != _running.end())
        _running.erase(running);
    // Untouched means no Set since the pop, so the key is free and emplace takes effect. After
    // Stop nothing is put back.
    if (failed && !touched && !_stopped) {
        auto at = _clock.Now() + RetryAfterNs;
        auto sequence = ++_sequence;
        _entries.emplace(key, Entry{at, sequence, std::move(task)});
        _order.emplace(at, sequence, key);
        _changed.notify_one();
    }
}

void Scheduler::RunDue()
{
    for (;;) {
        std::string key;
        Task task;
        {
            std::lock_guard lock(_mutex);
            if (!PopDue(key, task))
                return;
        }
        Run(key, task);
    }
}

void Scheduler::Loop()
{
    std::unique_lock lock(_mutex);
    while (!_stopped) {
        std::string key;
        Task task;
        if (PopDue(key, task)) {
            lock.unlock();
            Run(key, task);
            lock.lock();
            continue;
        }
        // Wake at least every second, so a wall clock that jumps is noticed.
        auto wait = std::chrono::nanoseconds(1'000'000'000);
        // A task due in 300 ms gives a wait of 300 ms, one due in 5 s a wait of 1 s, an overdue
        // one none. Set cuts the wait short through _changed.
        if (!_order.empty())
            wait = std::min(
                wait, std::chrono::nanoseconds(std::max<std::int64_t>(0, std::get<0>(*_order.begin()) - _clock.Now())));
        _changed.wait_for(lock, wait);
    }
}

void Scheduler::Stop()
{
    {
        std::lock_guard lock(_mutex);
        if (_stopped)
            return;
        _stopped = true;
        _changed.notify_all();
    }
    // Joined with the mutex released, since Loop must take it again to see _stopped and leave.
    if (_thread.joinable())
        _thread.join();
}

std::size_t Scheduler::Pending() const
{
    std::lock_guard lock(_mutex);
    return _entries.size();
}

} // namespace quadlo::server::game
