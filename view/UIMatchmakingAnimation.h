#pragma once

#include "engine/Component.h"
#include "engine/anim/Animation.h"

namespace quadlo::view {

class UIGoldAnimationRoot;
class UIMatchmakingScreen;

// Receives the events of the matchmaking screen's clips (on the object that plays them):
// "OnAnimationEnd" ends the screen, "OnGoldAnimationStart" and "OnGoldAnimationEnd" start
// and run out its gold flight. Main thread only.
class UIMatchmakingAnimation : public engine::ClonableComponent<UIMatchmakingAnimation>,
                               public engine::anim::IAnimationEventHandler {
public:
    bool HandleAnimationEvent(const engine::anim::AnimationEvent& event) override;

    void OnAnimationEnd();
    void OnGoldAnimationStart();
    void OnGoldAnimationEnd();

    UIMatchmakingScreen* screen = nullptr;
    UIGoldAnimationRoot* GoldAnimation = nullptr;
};

} // namespace quadlo::view
