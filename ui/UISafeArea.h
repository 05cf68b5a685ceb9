#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace quadlo::backend {
class Logging;
}

namespace quadlo::ui {

// Keeps a screen's root panel clear of the display's bottom inset (a notch, a home bar): each
// time the panel shows, its bottom edge rises by the inset less MarginBottom and its top edge
// drops by the inset less MarginTop, all in the canvas's UI units (the platform reports the
// inset in pixels). Logs the safe area, in pixels, once per process. Main thread only.
class UISafeArea : public engine::ClonableComponent<UISafeArea> {
public:
    static constexpr float MarginTop = 60.0f;
    static constexpr float MarginBottom = 50.0f;
    // Set once the safe area was logged in this process.
    inline static bool WasLogged = false;

    void Init(backend::Logging& logging) { _logging = &logging; }
    void Update(const engine::Time& time) override;

    // Fits the panel to a safe area whose lower edge lies `y` UI units above the display's bottom.
    void Apply(float y);

private:
    backend::Logging* _logging = nullptr;
    std::uint64_t _lastFrame = 0;
    bool _seen = false;
};

} // namespace quadlo::ui
