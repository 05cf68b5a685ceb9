/*
 * Stands in for a real window by keeping a clock, an event queue and frame counters in memory.
 * Push and PollEvents share the queue under a mutex, while the remaining state has no lock.
 * EndFrame closes a frame: it either adds the fixed step to the manual time or sleeps to hold the
 * target frame rate.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>

namespace quadlo::platform {

engine::DeviceInfo HeadlessPlatform::DefaultDevice()
{
    return {.platform = "Headless",
            .model = "headless",
            .screenWidth = 1080,
            .screenHeight = 1920,
            .safeArea = {0, 0, 1080, 1920}};
}

HeadlessPlatform::HeadlessPlatform() : HeadlessPlatform(Options{})
{}

HeadlessPlatform::HeadlessPlatform(Options options)
    : _options(std::move(options)), _targetFrameRate(_options.targetFrameRate), _start(SteadyClock::now()),
      _nextFrameDue(_start)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected too.
    if (!(_options.manualStep >= 0) || !std::isfinite(_options.manualStep))
        throw std::invalid_argument("HeadlessPlatform: bad manual step " + std::to_string(_options.manualStep));
}

double HeadlessPlatform::Seconds()
{
    if (_options.clock == Clock::Manual)
        return _manualSeconds;
    return std::chrono::duration<double>(SteadyClock::now() - _start).count();
}

void HeadlessPlatform::AdvanceClock(double seconds)
{
    if (_options.clock != Clock::Manual)
        throw std::logic_error("HeadlessPlatform::AdvanceClock on the real clock");
    // Time may stand still but not run backwards; NaN and infinity are refused as well.
    if (!(seconds >= 0) || !std::isfinite(seconds))
        throw std::invalid_argument("HeadlessPlatform::AdvanceClock: bad step " + std::to_string(seconds));
    _manualSeconds += seconds;
}

void HeadlessPlatform::Push(engine::PlatformEvent event)
{
    std::scoped_lock lock(_eventsMutex);
    _events.push_back(std::move(event));
}

void HeadlessPlatform::PollEvents(std::vector<engine::PlatformEvent>& out)
{
    std::scoped_lock lock(_eventsMutex);
    // Appends behind whatever `out` already holds, oldest event first, and leaves the queue empty.
    out.insert(out.end(), _events.begin(), _events.end());
    _events.clear();
}

void HeadlessPlatform::SetTargetFrameRate(int framesPerSecond)
{
    _targetFrameRate = framesPerSecond;
    _frameRateRequests.push_back(framesPerSecond);
}

void HeadlessPlatform::EndFrame()
{
    ++_framesEnded;
    if (_options.clock == Clock::Manual) {
        _manualSeconds += _options.manualStep;
        return;
    }
    const auto now = SteadyClock::now();
    // No target means no pacing. Moving the due time along lets a target set later start its
    // rhythm from now.
    if (_targetFrameRate <= 0) {
        _nextFrameDue = now;
        return;
    }
    const auto period =
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / _targetFrameRate));
    // Keep a steady rhythm, but after a long frame start afresh instead of racing to catch up.
    _nextFrameDue += period;
    // At 60 frames per second, with the last frame due at 100 ms, this one is due at 116.7 ms. If
    // it ends at 150 ms, the due time becomes 150 ms without a sleep, and the next is 166.7 ms.
    if (_nextFrameDue < now)
        _nextFrameDue = now;
    else
        std::this_thread::sleep_until(_nextFrameDue);
}

} // namespace quadlo::platform
