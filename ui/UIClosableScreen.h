#pragma once

#include "core/Signals.h"
#include "engine/Component.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quadlo::core {
class SignalBus;
}

namespace quadlo::ui {

class UICloseAnimation;

// Closes a screen the player dismissed: plays every close animation and, once the last has
// ended, raises the configured control event (or runs an action instead), so the screen's
// owner hides it then. One closing at a time; requests meanwhile are ignored.
//
// A screen hidden or shown while it closes (a toggle event hides it at once) abandons the
// closing: its clips stop, their late ends are ignored and the next request closes anew.
// Main thread only.
class UIClosableScreen : public engine::ClonableComponent<UIClosableScreen> {
public:
    void Init(core::SignalBus& bus) { _signals = &bus; }

    // Closes and raises UIControlEvent(kind) at the end.
    void StartClosing(core::UIControlEvent::Kind kind);
    // Closes and runs `action` at the end; no event.
    void StartClosing(std::function<void()> action);
    // Called once by each close animation when it ends.
    void Callback();
    // Abandons a closing under way; the screen's show and hide call it.
    void ResetClosing();
    bool IsClosing() const { return _active; }

    void Update(const engine::Time& time) override;

    std::vector<UICloseAnimation*> Animations; // configured, at least one

private:
    void Begin();

    core::UIControlEvent::Kind _evType = core::UIControlEvent::Kind::ShowGameOver;
    core::SignalBus* _signals = nullptr;
    int _callCount = 0;
    std::function<void()> _callback;
    bool _active = false;
    std::uint64_t _closing = 0; // which closing the animations report to
    std::uint64_t _lastFrame = 0; // the frame of the last update, 0 before the first
};

// Shows or hides a screen's root element: false when it was so already. A closing under way
// on the screen is abandoned either way.
bool SetScreenShown(engine::Node& screen, bool shown);

} // namespace quadlo::ui
