#pragma once

namespace quadlo::tutorial {

// What a tutorial scene asks of the player at each step: which columns accept a drop, whether
// the camera may turn, and when the player's action lets the step animation go on.
class ISceneLogic {
public:
    virtual ~ISceneLogic() = default;

    // The step or whether its animation runs changed.
    virtual void OnStep() = 0;
    // The selected column or whether a drop is allowed there changed.
    virtual void OnColumnChanged() = 0;
    // The player dropped a cube.
    virtual void OnMove() = 0;
    // Whether a refused drop (before the scene's first move) warns the player.
    virtual bool IsAlertOnRestriction() = 0;
};

} // namespace quadlo::tutorial
