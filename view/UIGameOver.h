#pragma once

#include "engine/Component.h"

namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine {
class Node;
}
namespace quadlo::match::model {
struct GameOver;
}

namespace quadlo::view {

class ISoundEffects;

// The short result over the field (win, win because the opponent left, loss, draw) when the
// match ends; after Duration seconds it leaves the match for the game-over screen.
// Match scene; main thread only.
class UIGameOver : public engine::ClonableComponent<UIGameOver> {
public:
    void Init(core::SignalBus& bus, const engine::Time& time, const match::model::GameOver& gameOver,
              ISoundEffects& sounds);

    void Update(const engine::Time& time) override;
    void OnDestroy() override;

    engine::Node* buttonWin = nullptr;
    engine::Node* ButtonPlayerLeft = nullptr;
    engine::Node* buttonLoose = nullptr;
    engine::Node* buttonDraw = nullptr;
    float Duration = 3.0f;

private:
    void OnControlEvent(const core::UIControlEvent& event);
    void ShowResult();
    void HideResults();

    core::SignalBus* _bus = nullptr;
    const engine::Time* _time = nullptr;
    const match::model::GameOver* _gameOver = nullptr;
    ISoundEffects* _sounds = nullptr;
    double _startTime = 0;
};

} // namespace quadlo::view
