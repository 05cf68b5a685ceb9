#pragma once

#include "engine/Component.h"
#include "match/Models.h"

namespace quadlo::core {
class SignalBus;
struct ModelChange;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine::anim {
class Animation;
}
namespace quadlo::engine::ui {
class Slider;
}
namespace quadlo::match {
class TurnController;
}

namespace quadlo::view {

// A player's turn timer: a bar of the turn's time left while the side is at turn (full during
// the warm-up, empty otherwise) and a warning once less than TimeWarningTime is left. The bar
// runs from the match's start (GameStart) on.
// Match scene; main thread only.
class UIInGamePlayerTimer : public engine::ClonableComponent<UIInGamePlayerTimer> {
public:
    void Init(core::SignalBus& bus, const match::model::GameTurn& turn, const match::model::GameOver& gameOver,
              const match::TurnController& turns);

    void Update(const engine::Time& time) override;
    void OnDestroy() override;

    bool MyTurn() const { return _myTurn; }

    match::model::PlayerSide PlayerType = match::model::PlayerSide::Local;
    engine::ui::Slider* Slider = nullptr;
    engine::anim::Animation* TimeWarning = nullptr;
    float TimeWarningTime = 5.0f;

private:
    void OnModelChange(const core::ModelChange& change);
    void OnControlEvent(const core::UIControlEvent& event);
    void OnGameStart();
    void UpdateTurn();
    void SetBar(float value);
    float Bar() const;

    core::SignalBus* _bus = nullptr;
    const match::model::GameTurn* _turn = nullptr;
    const match::model::GameOver* _gameOver = nullptr;
    const match::TurnController* _turns = nullptr;
    bool _myTurn = false;
    bool _started = false; // the match's first record (or the tutorial's start) is there
};

} // namespace quadlo::view
