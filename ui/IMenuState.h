#pragma once

#include <string>

namespace quadlo::ui {

// What the menu screens ask of the menu state: starting a match on a stage, and whether the
// menu comes back from a match with the stage selection open.
class IMenuState {
public:
    virtual ~IMenuState() = default;

    // Sets up a normal match on the stage and starts matchmaking.
    virtual void OnStageClick(int stage, const std::string& friendId) = 0;
    // True while the application is in the menu.
    virtual bool IsActive() const = 0;
    virtual bool OpenStageSelection() const = 0;
    virtual void SetOpenStageSelection(bool open) = 0;
};

} // namespace quadlo::ui
