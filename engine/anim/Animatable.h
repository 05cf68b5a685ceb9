#pragma once

#include <string_view>

namespace quadlo::engine {
class Node;
class Time;
} // namespace quadlo::engine

namespace quadlo::engine::anim {

// A component whose values clips drive by name ("alpha", "Position", ...), beside the node
// transform and active flag that every clip can drive.
class IAnimatable {
public:
    virtual ~IAnimatable() = default;
    // Sets the named value; false when this component has no value of that name.
    virtual bool SetAnimatedValue(std::string_view property, float value) = 0;
};

// A component that moves with time in the frame's animation step (after frame tasks, before
// rendering): animation players, tweens, particle effects.
class IAnimated {
public:
    virtual ~IAnimated() = default;
    virtual void Animate(const Time& time) = 0;
};

// Runs Animate of every IAnimated component in the subtree whose node is active in the
// hierarchy and not destroyed, depth first. Components added during the walk take part from
// the next walk on.
void AnimateTree(Node& root, const Time& time);

} // namespace quadlo::engine::anim
