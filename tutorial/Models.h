#pragma once

#include <string>

namespace quadlo::tutorial::model {

// What the tutorial leaves for the first visit to the menu (application-wide).
struct TutorialData {
    std::string InputName; // the nickname typed in the tutorial
    bool WasSet = false; // a valid nickname waits to be sent
    bool TutorialPlayedInCurrentlySession = false; // the tutorial advanced a step since start
};

} // namespace quadlo::tutorial::model
