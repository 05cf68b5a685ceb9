#pragma once

#include <cstdint>
#include <functional>

namespace quadlo::engine {

// The clocks the game reads: the frame clock (scaled seconds since start), the frame's
// delta, the time scale and the real (unscaled) time since start. All values are sampled
// once per frame by BeginFrame, so every reader sees the same time within a frame.
// Main thread only.
class Time {
public:
    // Unscaled seconds from any fixed origin; must never go backwards (a step back counts as 0).
    using Source = std::function<double()>;

    // Driven: the clock moves only through Advance (tests).
    static Time Driven();
    // Real: the steady clock of this machine.
    static Time Real();
    // Reads the given source (a platform's clock, driven or real).
    explicit Time(Source source);

    bool IsDriven() const { return !_source; }
    // Driven mode only: lets `seconds` of real time pass before the next BeginFrame.
    void Advance(double seconds);

    // Starts a frame: samples the source and derives this frame's deltas.
    void BeginFrame();

    double Now() const { return _now; } // frame clock, scaled
    double Delta() const { return _delta; } // this frame, scaled
    double UnscaledDelta() const { return _unscaledDelta; } // this frame, unscaled
    double RealTimeSinceStart() const { return _real; } // unscaled, at frame start
    std::uint64_t FrameCount() const { return _frames; } // frames begun so far

    double Scale() const { return _scale; }
    // 0 stops the frame clock (real time goes on); negative or non-finite values throw.
    void SetScale(double scale);

private:
    Time() = default;
    double Sample() const;

    Source _source;
    double _driven = 0;
    double _origin = 0;
    double _lastSample = 0;
    double _now = 0;
    double _delta = 0;
    double _unscaledDelta = 0;
    double _real = 0;
    double _scale = 1;
    std::uint64_t _frames = 0;
};

} // namespace quadlo::engine
