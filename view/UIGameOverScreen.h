#pragma once

#include "engine/Component.h"

#include <string>

namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine::anim {
class Animation;
}
namespace quadlo::match {
class GameState;
namespace model {
struct GameOver;
struct MatchMakingResult;
} // namespace model
} // namespace quadlo::match
namespace quadlo::ui {
class UITextIntScaler;
}

namespace quadlo::view {

// The game-over screen: from the entry of the game-over state it plays the result clip with
// the pot, and its quit button leaves the match for the menu once the server confirmed it.
// Match scene; main thread only.
class UIGameOverScreen : public engine::ClonableComponent<UIGameOverScreen> {
public:
    void Init(core::SignalBus& bus, const match::model::GameOver& gameOver, match::GameState& gameState,
              const match::model::MatchMakingResult& result);

    void OnDestroy() override;

    // The quit button.
    void OnClickQuit();

    engine::anim::Animation* Animation = nullptr;
    std::string ClipWin = "gameover-win";
    std::string ClipLose = "gameover-lose";
    std::string ClipDraw = "gameover-draw";
    ui::UITextIntScaler* Pot = nullptr;

private:
    void OnControlEvent(const core::UIControlEvent& event);

    core::SignalBus* _bus = nullptr;
    const match::model::GameOver* _gameOver = nullptr;
    match::GameState* _gameState = nullptr;
};

} // namespace quadlo::view
