#pragma once

#include "engine/Component.h"

namespace quadlo::core {
class SignalBus;
struct ModelChange;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine {
class Node;
}
namespace quadlo::match::model {
struct GameOver;
struct ServerGameInfo;
} // namespace quadlo::match::model

namespace quadlo::view {

class ISoundEffects;

// The short result over the field (win, win because the opponent left, loss, draw) when the
// match ends. It leaves the match for the game-over screen Duration seconds after the server's
// record says the match is over (at once for a match without server): until then the server
// may still refuse the drop that ended it, and the result then goes away again.
// Match scene; main thread only.
class UIGameOver : public engine::ClonableComponent<UIGameOver> {
public:
    void Init(core::SignalBus& bus, const engine::Time& time, const match::model::GameOver& gameOver,
              const match::model::ServerGameInfo& serverGame, ISoundEffects& sounds);

    void Update(const engine::Time& time) override;
    void OnDestroy() override;

    engine::Node* buttonWin = nullptr;
    engine::Node* ButtonPlayerLeft = nullptr;
    engine::Node* buttonLoose = nullptr;
    engine::Node* buttonDraw = nullptr;
    float Duration = 3.0f;

private:
    void OnControlEvent(const core::UIControlEvent& event);
    void OnModelChange(const core::ModelChange& change);
    void ShowResult();
    void HideResults();
    void Hide();
    // Starts the time to leave once the end is the server's (or there is no server).
    void StartCountdownWhenSettled();

    core::SignalBus* _bus = nullptr;
    const engine::Time* _time = nullptr;
    const match::model::GameOver* _gameOver = nullptr;
    const match::model::ServerGameInfo* _serverGame = nullptr;
    ISoundEffects* _sounds = nullptr;
    bool _shown = false;
    bool _counting = false;
    double _startTime = 0;
};

} // namespace quadlo::view
