/*
 * Turns a clock source, or seconds handed in through Advance, into frame times that change
 * together in BeginFrame. Advance just moves the driven clock, so its step shows up in Now and
 * Delta at the next BeginFrame.
 */
#include "engine/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

namespace quadlo::engine {

Time Time::Driven()
{
    return Time();
}

Time Time::Real()
{
    const auto start = std::chrono::steady_clock::now();
    return Time([start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); });
}

Time::Time(Source source) : _source(std::move(source))
{
    if (!_source)
        throw std::invalid_argument("Time: empty clock source");
    _origin = _source();
    _lastSample = _origin;
}

double Time::Sample() const
{
    return _source ? _source() : _driven;
}

void Time::Advance(double seconds)
{
    if (!IsDriven())
        throw std::logic_error("Time::Advance on a clock that is not driven");
    // The negated comparison also catches NaN, for which >= is false.
    if (!(seconds >= 0) || !std::isfinite(seconds))
        throw std::invalid_argument("Time::Advance: bad step " + std::to_string(seconds));
    _driven += seconds;
}

void Time::BeginFrame()
{
    const double sample = Sample();
    const double step = sample > _lastSample ? sample - _lastSample : 0.0;
    // Keeps the highest sample, so after a step back time stands still until the source passes it:
    // 5, 3, 6 gives steps of 0 and 1.
    _lastSample = std::max(sample, _lastSample);
    _unscaledDelta = step;
    _delta = step * _scale;
    _now += _delta;
    _real = _lastSample - _origin;
    ++_frames;
}

void Time::SetScale(double scale)
{
    if (!(scale >= 0) || !std::isfinite(scale))
        throw std::invalid_argument("Time::SetScale: bad scale " + std::to_string(scale));
    _scale = scale;
}

} // namespace quadlo::engine
