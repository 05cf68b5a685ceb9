#pragma once

#include <string>

namespace quadlo::ui {

// Sends a friend a challenge on a stage; the challenge controller implements it.
class IChallengeStarter {
public:
    virtual ~IChallengeStarter() = default;

    virtual void SendChallenge(int stage, const std::string& friendId) = 0;
};

} // namespace quadlo::ui
