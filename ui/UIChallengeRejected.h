#pragma once

#include "core/Signals.h"
#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

namespace quadlo::engine::ui {
class Label;
}
namespace quadlo::view {
class ISoundEffects;
}

namespace quadlo::ui {

// Tells the player that a friend rejected their challenge: "<nick> cannot play right now", for
// a little over TimeShow seconds or until tapped. Menu scene; main thread only.
class UIChallengeRejected : public engine::ClonableComponent<UIChallengeRejected>,
                            public engine::ui::IPointerClickHandler {
public:
    void Init(core::SignalBus& bus, view::ISoundEffects& sounds, const engine::Time& time);
    void Update(const engine::Time& time) override;
    void OnDestroy() override;
    void OnPointerClick(engine::ui::PointerEvent& event) override;

    void OnEvent(const core::UIChallengeEvent& event);

    engine::ui::Label* Text = nullptr; // configured
    float TimeShow = 1.0f; // seconds, configured

private:
    core::SignalBus* _bus = nullptr;
    view::ISoundEffects* _sounds = nullptr;
    const engine::Time* _time = nullptr;
    double _timeShow = 0;
};

} // namespace quadlo::ui
