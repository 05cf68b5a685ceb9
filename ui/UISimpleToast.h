#pragma once

#include "core/Signals.h"
#include "engine/Component.h"
#include "engine/ui/Event.h"

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::engine::ui {
class Button;
}
namespace quadlo::view {
class ISoundEffects;
}

namespace quadlo::ui {

// A short message that answers one kind of challenge event: it shows with the toast sound for
// a little over TimeShow seconds; the same event again restarts it, a tap (on a button of its
// element) hides it. Starts hidden. Main thread only.
class UISimpleToast : public engine::ClonableComponent<UISimpleToast> {
public:
    void Init(core::SignalBus& bus, view::ISoundEffects& sounds, const engine::Time& time);
    void Start() override;
    void Update(const engine::Time& time) override;
    void OnDestroy() override;

    void OnEvent(const core::UIChallengeEvent& event);
    void OnClick();

    float TimeShow = 1.0f; // seconds, configured
    core::UIChallengeType Kind = core::UIChallengeType::Sent; // configured

private:
    void Show();

    core::SignalBus* _bus = nullptr;
    view::ISoundEffects* _soundEffect = nullptr;
    const engine::Time* _time = nullptr;
    double _timeShow = 0;
    engine::ui::Button* _button = nullptr;
    engine::ui::Event<>::ListenerId _listener = 0;
};

} // namespace quadlo::ui
