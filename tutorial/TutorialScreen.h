#pragma once

#include "engine/Component.h"
#include "engine/anim/Animation.h"

namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::view {
class FieldCubes;
}

namespace quadlo::tutorial {

class TutorialController;
class TutorialSteps;

namespace model {
struct Tutorial;
}

// The step animation of a tutorial scene, on the node of its Animation: starts the scene when
// it first shows, freezes at each step's end (the clip's "OnStop" events) and goes on when the
// player taps the overlay or does what the step asked. Tutorial scene; main thread only.
class TutorialScreen : public engine::ClonableComponent<TutorialScreen>, public engine::anim::IAnimationEventHandler {
public:
    static constexpr const char* StopEvent = "OnStop";

    void Init(TutorialController& controller, tutorial::TutorialSteps& steps, const model::Tutorial& tutorial,
              core::SignalBus& bus);

    // The scene starts: the player's skin, step 0, the animation from its start.
    void Start() override;
    void OnDestroy() override;
    bool HandleAnimationEvent(const engine::anim::AnimationEvent& event) override;

    // A step ended: the animation freezes where it is.
    void OnStop();
    // The overlay was tapped: a waiting animation goes on.
    void OnClick();
    // The animation runs at its normal speed.
    void Play();

    engine::anim::Animation* Anim = nullptr; // its default clip is the scene's step animation
    int TutorialSteps = 1; // the scene's number of steps
    int TutorialScene = 2;
    int CubeType = 0; // the skin of the player's cubes in this scene
    view::FieldCubes* Cubes = nullptr; // shown in the player's skins once it is set

private:
    void OnControlEvent(const core::UIControlEvent& event);
    engine::anim::AnimationState* Clip() const;

    TutorialController* _controller = nullptr;
    tutorial::TutorialSteps* _steps = nullptr;
    const model::Tutorial* _tutorial = nullptr;
    core::SignalBus* _bus = nullptr;
};

} // namespace quadlo::tutorial
