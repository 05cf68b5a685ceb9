#pragma once

#include "engine/AudioOutput.h"

namespace quadlo::view {

// The game's sound effects; each obeys the player's sound setting at the moment of the call.
// Main thread only.
class ISoundEffects {
public:
    virtual ~ISoundEffects() = default;

    virtual void PlayDropSound() = 0;
    virtual void PlayWin() = 0;
    // Starts (true) or stops (false) the ticking of the turn timer; repeated calls change nothing.
    virtual void PlayTickTack(bool v) = 0;
    virtual void PlaySelectionChange() = 0;
    virtual void PlayToast() = 0;
    virtual void PlayAlert() = 0;
    virtual void PlayButtonClick() = 0;
    virtual void Play(engine::Clip clip) = 0;
};

} // namespace quadlo::view
