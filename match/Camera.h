#pragma once

#include "core/Lifecycle.h"
#include "match/Models.h"

namespace quadlo::engine {
class Time;
}

namespace quadlo::match {

class IRestriction;
class SelectionController;

// Keeps the camera's position around the field (0 to 1, circular on a ring) and moves it from
// drags, flicks with their inertia, and held arrow keys; every position it takes is handed to
// the selection. Match scene; main thread only.
class Camera : public core::ITickable {
public:
    // A flick's leftover velocity at or below this stops.
    static constexpr float StopVelocityBelow = 0.01f;

    // Starts at position 0; `time` gives the frame time of key rotation and the time scale that
    // damps a flick.
    Camera(model::Cam& cam, const model::CamControls& controls, SelectionController& selection,
           IRestriction& restriction, const engine::Time& time);

    // A drag: v is the seconds since the last sample times the horizontal movement in pixels.
    void TouchMove(float v);
    // A flick of v pixels per second leaves a velocity that the frames spend.
    void Swipe(float v);
    void StopVelocity();
    // Moves by v when the restriction lets the camera turn; otherwise the input is dropped.
    void Move(float v);
    // One frame of key rotation.
    void KeyRotate(bool left);
    // Sets the position (wrapped on a ring, limited to 0 ... 1) and tells the selection.
    void Set(float v, bool user);
    // Stops drags, flicks and keys from turning the camera (the match is over), there or at v;
    // Release lets them turn it again.
    void Hold();
    void HoldAt(float v);
    void Release() { _held = false; }
    bool IsHeld() const { return _held; }

    // Held keys, then the flick's velocity, once per frame.
    void Tick(double deltaSeconds) override;

private:
    void MoveByVelocity();

    model::Cam& _cam;
    const model::CamControls& _controls;
    SelectionController& _selection;
    IRestriction& _restriction;
    const engine::Time& _time;
    bool _held = false;
};

} // namespace quadlo::match
