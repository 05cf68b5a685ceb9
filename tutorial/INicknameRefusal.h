#pragma once

#include <string>

namespace quadlo::tutorial {

// Tells the player that the server refused the nickname typed in the tutorial, and lets him
// type another one. The menu's screens implement it; main thread.
class INicknameRefusal {
public:
    virtual ~INicknameRefusal() = default;
    virtual void NicknameRefused(const std::string& nickname) = 0;
};

} // namespace quadlo::tutorial
