/*
 * Scales a node over time: To records the start, target and duration, and each Animate passes the
 * frame's delta to Advance, which blends between them until Complete sets the target. TweenScale
 * reuses the node's tween if it has one, so a second call replaces the first.
 */
#include "engine/anim/ScaleTween.h"

#include "engine/Node.h"
#include "engine/Time.h"

namespace quadlo::engine::anim {

void ScaleTween::To(glm::vec3 target, float duration, Ease ease)
{
    _from = GetNode().LocalScale();
    _to = target;
    _duration = duration;
    _ease = ease;
    _elapsed = 0;
    if (duration <= 0) {
        GetNode().SetLocalScale(target);
        _running = false;
        return;
    }
    _running = true;
    _fresh = true;
}

void ScaleTween::Complete()
{
    if (!_running)
        return;
    GetNode().SetLocalScale(_to);
    _elapsed = _duration;
    _running = false;
}

void ScaleTween::Advance(float seconds)
{
    if (!_running)
        return;
    // The first step after To only clears the flag, so the time of the frame that started the
    // tween is not counted.
    if (_fresh) {
        _fresh = false;
        return;
    }
    _elapsed += seconds;
    // Ending through Complete writes _to itself, so a long last step can't overshoot.
    if (_elapsed >= _duration) {
        Complete();
        return;
    }
    const float f = Evaluate(_ease, _elapsed / _duration);
    GetNode().SetLocalScale(_from + (_to - _from) * f);
}

void ScaleTween::Animate(const Time& time)
{
    Advance(static_cast<float>(_realTime ? time.UnscaledDelta() : time.Delta()));
}

ScaleTween& TweenScale(Node& node, glm::vec3 target, float duration, Ease ease)
{
    auto* tween = node.GetComponent<ScaleTween>();
    if (!tween)
        tween = &node.AddComponent<ScaleTween>();
    tween->To(target, duration, ease);
    return *tween;
}

} // namespace quadlo::engine::anim
