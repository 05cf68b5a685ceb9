#pragma once

#include "engine/Component.h"

namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
} // namespace quadlo::core

namespace quadlo::view {

// The level-up overlay: opens on OpenLevelUpScreen, its close control hides it.
// Main thread only.
class UILevelUpScreen : public engine::ClonableComponent<UILevelUpScreen> {
public:
    void Init(core::SignalBus& bus);
    void OnDestroy() override;

    void OnClickClose();

private:
    void OnControlEvent(const core::UIControlEvent& event);

    core::SignalBus* _bus = nullptr;
};

} // namespace quadlo::view
