/*
 * Tells the time as a base plus a fixed offset, the base being the wall clock or a value that only
 * Advance moves.
 */
#include "server/game/Clock.h"

#include <chrono>

namespace quadlo::server::game {

Clock::Clock(std::int64_t offsetNs, bool manual) : _offset(offsetNs), _manual(manual), _manualNow(WallNow())
{}

std::int64_t Clock::WallNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t Clock::Now() const
{
    return (_manual ? _manualNow.load() : WallNow()) + _offset;
}

void Clock::Advance(std::int64_t ns)
{
    // Negative steps are dropped, so a manual clock never runs backwards.
    if (_manual && ns > 0)
        _manualNow += ns;
}

} // namespace quadlo::server::game
