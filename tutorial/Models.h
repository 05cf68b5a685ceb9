#pragma once

#include <string>

namespace quadlo::tutorial::model {

// Where the player is in the current tutorial scene (tutorial scene).
struct Tutorial {
    int CurrentStep = 0; // steps ended in this scene
    int CurrentScene = 0; // 2 to 5: the number in the scene's name
    bool Animating = false; // the step animation runs
};

// What the tutorial leaves for the first visit to the menu (application-wide).
struct TutorialData {
    std::string InputName; // the nickname typed in the tutorial
    bool WasSet = false; // a valid nickname waits to be sent (or for the server's answer)
    bool TutorialPlayedInCurrentlySession = false; // the tutorial advanced a step since start
};

} // namespace quadlo::tutorial::model
