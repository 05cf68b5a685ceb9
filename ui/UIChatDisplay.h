#pragma once

#include "engine/Component.h"

#include <string>

namespace quadlo::core {
class SignalBus;
struct UIChatEvent;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine {
class Node;
}
namespace quadlo::view {
class IObjectFactory;
}

namespace quadlo::ui {

// Shows every chat message of the match as a new speech bubble: the player's from the local
// bubble, the opponent's from the remote one. Each bubble removes itself when its animation
// ends. At game over the bubbles move down out of the result's way. Match scene; main thread.
class UIChatDisplay : public engine::ClonableComponent<UIChatDisplay> {
public:
    // The distance the display moves down at game over.
    static constexpr float GameOverDrop = 90.0f;

    // Without a factory no bubble is made.
    void Init(core::SignalBus& bus, view::IObjectFactory* factory);
    void OnDestroy() override;

    std::string bubbleLocal; // configured: the bubbles' object templates
    std::string bubbleRemote;
    engine::Node* bubbleParent = nullptr;

private:
    void OnChat(const core::UIChatEvent& event);
    void OnControlEvent(const core::UIControlEvent& event);

    core::SignalBus* _bus = nullptr;
    view::IObjectFactory* _factory = nullptr;
};

} // namespace quadlo::ui
