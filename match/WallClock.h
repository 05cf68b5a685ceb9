#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace quadlo::platform {
class RulesLibrary;
}

namespace quadlo::match {

// The wall clock every client reader of the rules library's get_time goes through (turn
// timers, resources, time sync, online status, challenges), so that tests and tools can stop
// it and move it by hand. Reading is thread-safe; driving belongs to the main thread.
class WallClock {
public:
    using Source = std::function<std::int64_t()>;

    // Follows the library's get_time; the library must outlive the clock.
    explicit WallClock(const platform::RulesLibrary& library);
    // Follows any nanosecond source.
    explicit WallClock(Source source);
    // A clock driven from the start: it stands at `nanoseconds` until moved.
    struct DrivenAt {
        std::int64_t nanoseconds = 0;
    };
    explicit WallClock(DrivenAt start);

    // Nanoseconds since the Unix epoch.
    std::int64_t Nanoseconds() const;
    // The same in seconds as a 64-bit float.
    double Seconds() const { return SecondsFrom(Nanoseconds()); }
    static double SecondsFrom(std::int64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; }

    // From now on the clock stands at `nanoseconds` and only moves when told.
    void Set(std::int64_t nanoseconds);
    // Moves a driven clock on (a following clock is stopped at its current time first).
    void Advance(double seconds);
    // Follows the source again (a clock driven from the start has none: reading it then throws).
    void Release();
    bool IsDriven() const { return _driven.load(); }

private:
    Source _source;
    std::atomic<bool> _driven{false};
    std::atomic<std::int64_t> _drivenNanoseconds{0};
};

} // namespace quadlo::match
