#pragma once

#include "engine/Component.h"

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::engine::anim {
class Animation;
}
namespace quadlo::match {
class TurnController;
namespace model {
struct GameOver;
struct GameTurn;
} // namespace model
} // namespace quadlo::match

namespace quadlo::view {

class ISoundEffects;

// The whole background warns, with the ticking sound, while the turn of either player is within
// TimeWarningTime of its end. Hidden until the match starts. Match scene; main thread only.
class UIBGTimeWarning : public engine::ClonableComponent<UIBGTimeWarning> {
public:
    void Init(core::SignalBus& bus, const match::model::GameTurn& turn, const match::model::GameOver& gameOver,
              const match::TurnController& turns, ISoundEffects& sounds);

    void Update(const engine::Time& time) override;
    void OnDestroy() override;

    engine::anim::Animation* TimeWarning = nullptr;
    float TimeWarningTime = 5.0f;

private:
    void OnGameStart();
    void Warn(bool on);

    core::SignalBus* _bus = nullptr;
    const match::model::GameTurn* _turn = nullptr;
    const match::model::GameOver* _gameOver = nullptr;
    const match::TurnController* _turns = nullptr;
    ISoundEffects* _sounds = nullptr;
};

} // namespace quadlo::view
