#pragma once

#include "engine/Platform.h"
#include "platform/IInputInjector.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>
#include <vector>

namespace quadlo::platform {

// The platform without window or GPU, for tests, bots and operators. Its clock is either
// manual (time moves only when told, or by a fixed step per frame) or the machine's steady
// clock, in which case EndFrame sleeps until the next frame is due at the target frame rate.
class HeadlessPlatform : public engine::IPlatform, public IInputInjector {
public:
    enum class Clock { Manual, Real };
    struct Options {
        Clock clock = Clock::Manual;
        // Manual clock only: seconds added at every EndFrame (0: only AdvanceClock moves it).
        double manualStep = 0;
        int targetFrameRate = 60;
        engine::DeviceInfo device = DefaultDevice();
    };
    // A portrait phone screen at the UI's reference size, all of it safe.
    static engine::DeviceInfo DefaultDevice();

    HeadlessPlatform();
    explicit HeadlessPlatform(Options options);

    engine::DeviceInfo Device() const override { return _options.device; }
    void SetDevice(engine::DeviceInfo device) { _options.device = std::move(device); }

    double Seconds() override;
    // Manual clock only: lets `seconds` pass before the next frame.
    void AdvanceClock(double seconds);

    // Queues an event for the next PollEvents; any thread.
    void Push(engine::PlatformEvent event) override;
    void PushFocus(bool focused) { Push(engine::FocusChanged{focused}); }
    void PushPause(bool paused) { Push(engine::PauseChanged{paused}); }
    void PushQuit() { Push(engine::QuitRequested{}); }
    void PushKey(engine::ui::Key key, bool down) { Push(engine::ui::KeyInput{key, down, false}); }
    void PushText(std::string_view text)
    {
        for (const engine::ui::TextInput& part : engine::ui::TextInput::Split(text))
            Push(part);
    }
    void PollEvents(std::vector<engine::PlatformEvent>& out) override;

    void SetTargetFrameRate(int framesPerSecond) override;
    int TargetFrameRate() const override { return _targetFrameRate; }
    // Every value the application asked for, oldest first.
    const std::vector<int>& TargetFrameRateRequests() const { return _frameRateRequests; }

    void EndFrame() override;
    std::uint64_t FramesEnded() const { return _framesEnded; }

private:
    using SteadyClock = std::chrono::steady_clock;

    Options _options;
    int _targetFrameRate;
    std::vector<int> _frameRateRequests;
    double _manualSeconds = 0;
    SteadyClock::time_point _start;
    SteadyClock::time_point _nextFrameDue;
    std::uint64_t _framesEnded = 0;
    std::mutex _eventsMutex;
    std::deque<engine::PlatformEvent> _events;
};

} // namespace quadlo::platform
