#pragma once

#include <string>

namespace quadlo::ui {

// Where a challenge match starts: the next matchmaking plays the challenge with a friend. The
// matchmaking state implements it.
class IChallengeMatch {
public:
    virtual ~IChallengeMatch() = default;

    virtual void SetMatchChallenge(const std::string& friendId) = 0;
};

} // namespace quadlo::ui
