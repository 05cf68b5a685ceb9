#pragma once

// Passive application-wide models of the core.
namespace quadlo::core::model {

// Whether a match is being played: true exactly while the application is in the InGame state.
struct GameState {
    bool IsRunning = false;
};

} // namespace quadlo::core::model
