#pragma once

#include "engine/Component.h"
#include "engine/ui/Event.h"

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::engine::ui {
class Button;
}

namespace quadlo::ui {

// The match overlay's chat button: its button's clicks raise ShowChatMenu. Match scene; main
// thread only.
class UIChatOpenButton : public engine::ClonableComponent<UIChatOpenButton> {
public:
    void Init(core::SignalBus& bus) { _bus = &bus; }
    void Start() override;
    void OnDestroy() override;

    void OnClick();

private:
    core::SignalBus* _bus = nullptr;
    engine::ui::Button* _button = nullptr;
    engine::ui::Event<>::ListenerId _listener = 0;
};

} // namespace quadlo::ui
