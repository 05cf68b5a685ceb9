#pragma once

namespace quadlo::engine::anim {

// Easing curves of tweens and snapping, the common set (In = slow start, Out = slow end).
enum class Ease {
    Linear = 0,
    InSine = 1,
    OutSine = 2,
    InOutSine = 3,
    InQuad = 4,
    OutQuad = 5,
    InOutQuad = 6,
    InCubic = 7,
    OutCubic = 8,
    InOutCubic = 9,
    InQuart = 10,
    OutQuart = 11,
    InOutQuart = 12,
    InExpo = 13,
    OutExpo = 14,
    InOutExpo = 15,
    InBack = 16,
    OutBack = 17,
    InOutBack = 18,
    InElastic = 19,
    OutElastic = 20,
    InOutElastic = 21,
    InBounce = 22,
    OutBounce = 23,
    InOutBounce = 24,
};

// The eased progress at `t`, clamped to 0..1; exactly 0 at 0 and 1 at 1 for every curve
// (Back and Elastic overshoot in between).
float Evaluate(Ease ease, float t);

} // namespace quadlo::engine::anim
