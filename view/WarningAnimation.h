#pragma once

namespace quadlo::engine::anim {
class Animation;
}

namespace quadlo::view {

// A warning animation is either running or at rest on its first frame.

// Plays the default clip unless it is playing; true when it started now.
bool PlayWarning(engine::anim::Animation* animation);
// When it is playing: back to the first frame, shown there, stopped; true when it stopped now.
bool ResetWarning(engine::anim::Animation* animation);

} // namespace quadlo::view
