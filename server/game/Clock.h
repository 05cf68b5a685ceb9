#pragma once
// The server clock in nanoseconds since the Unix epoch: the wall clock plus an offset, or, for
// tests, a clock that stands still until it is advanced.

#include <atomic>
#include <cstdint>

namespace quadlo::server::game {

class Clock {
public:
    Clock(std::int64_t offsetNs, bool manual);

    std::int64_t Now() const;
    bool Manual() const { return _manual; }
    // Moves a manual clock forward; ignored by the wall clock.
    void Advance(std::int64_t ns);

    static constexpr std::int64_t Second = 1'000'000'000;
    static constexpr std::int64_t Millisecond = 1'000'000;

private:
    static std::int64_t WallNow();

    std::int64_t _offset;
    bool _manual;
    std::atomic<std::int64_t> _manualNow;
};

} // namespace quadlo::server::game
