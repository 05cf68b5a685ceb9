#pragma once

#include "engine/Component.h"
#include "engine/anim/Ease.h"
#include "match/Models.h"

#include <glm/vec3.hpp>

namespace quadlo::core {
class SignalBus;
struct ModelChange;
struct UIControlEvent;
} // namespace quadlo::core

namespace quadlo::view {

// Shows whose turn it is: the badge of the side at turn grows to full size, the other shrinks;
// both are full size once the match is over. Match scene; main thread only.
class UIInGamePlayerTurn : public engine::ClonableComponent<UIInGamePlayerTurn> {
public:
    void Init(core::SignalBus& bus, const match::model::GameTurn& turn, const match::model::GameOver& gameOver);

    // The device's player has the turn for Local, the opponent for Other.
    static bool HasTurn(match::model::PlayerSide side, const match::model::GameTurn& turn);

    void Start() override;
    void OnDestroy() override;

    match::model::PlayerSide PlayerType = match::model::PlayerSide::Local;
    glm::vec3 PlayerScaleAtTurn{1.0f, 1.0f, 1.0f};
    glm::vec3 PlayerScaleNotAtTurn{0.5f, 0.5f, 0.5f};
    float ScaleTweenDuration = 0.2f;
    engine::anim::Ease ScaleEasing = engine::anim::Ease::OutQuad;

private:
    void OnModelChange(const core::ModelChange& change);
    void OnControlEvent(const core::UIControlEvent& event);
    void UpdateTurn();

    core::SignalBus* _bus = nullptr;
    const match::model::GameTurn* _turn = nullptr;
    const match::model::GameOver* _gameOver = nullptr;
};

} // namespace quadlo::view
