#pragma once

#include "core/AppStates.h"

namespace quadlo::core {

// The application state machine as scene markers and scene services see it.
class IStateMachine {
public:
    virtual ~IStateMachine() = default;
    // Starts the machine in `state`; does nothing once it has been started.
    virtual void Begin(GameState state) = 0;
    virtual void Next() = 0;
};

} // namespace quadlo::core
