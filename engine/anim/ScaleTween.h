#pragma once

#include "engine/Component.h"
#include "engine/anim/Animatable.h"
#include "engine/anim/Ease.h"

#include <glm/vec3.hpp>

namespace quadlo::engine::anim {

// Moves its node's local scale from where it stands to a target over a duration along an
// easing curve, in the frame's animation step. A tween started during a frame begins at the
// scale of that moment and moves from the next frame's step on; a new To replaces the
// running tween from the scale reached. Frame time by default, real time on request (UI that
// must move while the game is paused).
class ScaleTween : public ClonableComponent<ScaleTween>, public IAnimated {
public:
    // Duration 0 (or less) sets the target at once.
    void To(glm::vec3 target, float duration, Ease ease = Ease::OutQuad);
    // Jumps to the target and ends.
    void Complete();
    // Ends where it stands.
    void Kill() { _running = false; }

    bool IsRunning() const { return _running; }
    glm::vec3 Target() const { return _to; }
    float Elapsed() const { return _elapsed; }
    bool UsesRealTime() const { return _realTime; }
    void SetUsesRealTime(bool real) { _realTime = real; }

    // Moves the tween by `seconds`: what each animation step does.
    void Advance(float seconds);
    void Animate(const Time& time) override;

private:
    glm::vec3 _from{1.0f};
    glm::vec3 _to{1.0f};
    float _duration = 0;
    float _elapsed = 0;
    Ease _ease = Ease::OutQuad;
    bool _running = false;
    bool _fresh = false;
    bool _realTime = false;
};

// Tweens the node's scale, adding the tween component on first use.
ScaleTween& TweenScale(Node& node, glm::vec3 target, float duration, Ease ease = Ease::OutQuad);

} // namespace quadlo::engine::anim
