#pragma once
// Runs keyed tasks when the server clock reaches their time. Each key holds at most one task,
// so a match simply re-arms its one wake-up after every change. Tasks run without any lock of
// the scheduler held and take the game lock themselves. A task that throws runs again a second
// later unless it set or cancelled its own key first.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace quadlo::server::game {

class Clock;

class Scheduler {
public:
    using Task = std::function<void()>;

    // With a wall clock a thread runs the tasks; with a manual clock RunDue() does.
    explicit Scheduler(const Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Replaces any earlier task of the key.
    void Set(const std::string& key, std::int64_t at, Task task);
    void Cancel(const std::string& key);

    // Runs, on the calling thread, every task that is due by the clock, including tasks that
    // those tasks schedule for a time already reached.
    void RunDue();

    void Stop();
    std::size_t Pending() const;

private:
    struct Entry {
        std::int64_t at;
        std::uint64_t sequence;
        Task task;
    };

    bool PopDue(std::string& key, Task& task);
    // Runs a popped task; sets it again when it failed without re-arming itself.
    void Run(const std::string& key, Task& task);
    void Loop();

    const Clock& _clock;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::unordered_map<std::string, Entry> _entries;
    std::set<std::tuple<std::int64_t, std::uint64_t, std::string>> _order;
    std::unordered_map<std::string, bool> _running; // keys of running tasks: set or cancelled since
    std::uint64_t _sequence = 0;
    bool _stopped = false;
    std::thread _thread;
};

} // namespace quadlo::server::game
