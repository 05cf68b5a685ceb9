#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine {
class Node;
}
namespace quadlo::match {
class GameState;
}

namespace quadlo::view {

// The in-match menu with which the player gives up. Opens on ShowInGameMenu, closes at game
// over or with a tap on its background. Giving up is sent once: its button gives way to a
// spinner that stays until the scene ends. Match scene; main thread only.
class UIInGameMenu : public engine::ClonableComponent<UIInGameMenu>, public engine::ui::IPointerClickHandler {
public:
    void Init(core::SignalBus& bus, match::GameState& gameState);

    void Start() override;
    void OnDestroy() override;
    void OnPointerClick(engine::ui::PointerEvent& event) override;

    // The exit button: gives up, once.
    void OnClickGiveup();

    engine::Node* GiveupButton = nullptr; // carries the button that calls OnClickGiveup
    engine::Node* GiveupSpinner = nullptr;

private:
    void OnControlEvent(const core::UIControlEvent& event);

    core::SignalBus* _bus = nullptr;
    match::GameState* _gameState = nullptr;
};

} // namespace quadlo::view
