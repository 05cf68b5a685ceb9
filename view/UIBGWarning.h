#pragma once

#include "engine/Component.h"

namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine::anim {
class Animation;
}

namespace quadlo::view {

// The tutorial's hint after a refused drop: plays its animation on TutorialAlert.
// Match scenes; main thread only.
class UIBGWarning : public engine::ClonableComponent<UIBGWarning> {
public:
    void Init(core::SignalBus& bus);
    void OnDestroy() override;

    engine::anim::Animation* Anim = nullptr;

private:
    void OnControlEvent(const core::UIControlEvent& event);

    core::SignalBus* _bus = nullptr;
};

} // namespace quadlo::view
