/*
 * Reads time from a source or from a stored value, with an atomic flag choosing between them.
 */
#include "match/WallClock.h"

#include "platform/RulesLibrary.h"

#include <cmath>
#include <stdexcept>

namespace quadlo::match {

WallClock::WallClock(const platform::RulesLibrary& library) : WallClock([&library] { return library.GetTime(); })
{}

WallClock::WallClock(Source source) : _source(std::move(source))
{
    if (!_source)
        throw std::invalid_argument("WallClock needs a time source");
}

// The throwing source passes the empty check, and Set keeps it from being called until Release.
WallClock::WallClock(DrivenAt start)
    : WallClock([]() -> std::int64_t { throw std::logic_error("a clock driven from the start has no source"); })
{
    Set(start.nanoseconds);
}

std::int64_t WallClock::Nanoseconds() const
{
    return _driven.load() ? _drivenNanoseconds.load() : _source();
}

void WallClock::Set(std::int64_t nanoseconds)
{
    // The value goes in before the flag, so a reader that sees the flag never gets an older time.
    _drivenNanoseconds.store(nanoseconds);
    _driven.store(true);
}

void WallClock::Advance(double seconds)
{
    Set(Nanoseconds() + static_cast<std::int64_t>(std::llround(seconds * 1e9)));
}

void WallClock::Release()
{
    _driven.store(false);
}

} // namespace quadlo::match
