#pragma once

#include "engine/Component.h"
#include "engine/ui/Event.h"

namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine::ui {
class Button;
}
namespace quadlo::match::model {
struct GameOver;
}

namespace quadlo::view {

// The button that opens the in-match menu; it goes away at game over and comes back when the
// outcome is taken back. Uses the button on its own object. Match scene; main thread only.
class UIInGameMenuButton : public engine::ClonableComponent<UIInGameMenuButton> {
public:
    void Init(core::SignalBus& bus, const match::model::GameOver& gameOver);

    void Start() override;
    void OnDestroy() override;

    void OnClick();

private:
    void OnControlEvent(const core::UIControlEvent& event);

    core::SignalBus* _bus = nullptr;
    const match::model::GameOver* _gameOver = nullptr;
    engine::ui::Button* _button = nullptr;
    engine::ui::Event<>::ListenerId _listener = 0;
};

} // namespace quadlo::view
