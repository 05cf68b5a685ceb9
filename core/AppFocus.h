#pragma once

namespace quadlo::core {
class SignalBus;
}

namespace quadlo::core::view {

// Turns the platform's focus and pause callbacks into the AppFocus signal: focus = in the
// foreground and not paused, sent only when that changes. All three flags start false, so
// the first focus-gained callback sends nothing; the first signal comes when the app loses
// focus or is paused. Application-wide; main thread only.
class AppFocus {
public:
    // Until then both callbacks are ignored.
    void Init(SignalBus& bus) { _bus = &bus; }

    void OnFocus(bool focus);
    void OnPause(bool pause);

private:
    void Update();

    SignalBus* _bus = nullptr;
    bool _focus = false;
    bool _pause = false;
    bool _anyPauseState = false;
};

} // namespace quadlo::core::view
