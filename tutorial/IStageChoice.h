#pragma once

#include <string>

namespace quadlo::tutorial {

// The menu as the first session sees it: where a stage can be chosen for the player. The
// application's menu state implements it.
class IStageChoice {
public:
    virtual ~IStageChoice() = default;

    // A stage was chosen (with a friend to challenge, or none); main thread.
    virtual void OnStageClick(int stage, const std::string& friendId) = 0;
};

} // namespace quadlo::tutorial
