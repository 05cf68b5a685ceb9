#pragma once

#include "engine/Component.h"
#include "engine/anim/Animation.h"

namespace quadlo::match::model {
struct GameOver;
}

namespace quadlo::view {

class UIGoldAnimationRoot;

// Receives the gold events of the result clips (on the object that plays them): the gold of
// the outcome starts flying at "OnGoldAnimationStart", and all flights run out at
// "OnGoldAnimationEnd". Match scene; main thread only.
class UIGameOverAnimation : public engine::ClonableComponent<UIGameOverAnimation>,
                            public engine::anim::IAnimationEventHandler {
public:
    void Init(const match::model::GameOver& gameOver) { _gameOver = &gameOver; }

    bool HandleAnimationEvent(const engine::anim::AnimationEvent& event) override;

    void OnGoldAnimationStart();
    void OnGoldAnimationEnd();

    UIGoldAnimationRoot* AnimationWin = nullptr;
    UIGoldAnimationRoot* AnimationLoose = nullptr;
    UIGoldAnimationRoot* AnimationDraw = nullptr;

private:
    const match::model::GameOver* _gameOver = nullptr;
};

} // namespace quadlo::view
