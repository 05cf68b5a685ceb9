#pragma once

#include "core/Promise.h"
#include "protocol/Account.h"

#include <string_view>

namespace quadlo::backend {

// Buying and selecting cube skins for the logged-in player (same conventions as IFriendsApi).
// Main thread only.
class ICubesApi {
public:
    virtual ~ICubesApi() = default;

    virtual void SetSession(std::string_view user, std::string_view token) = 0;

    virtual core::Promise<void> Buy(int cubeId) = 0;
    // The player's profile with the new selection.
    virtual core::Promise<wire::UserInfo> Select(int cubeId) = 0;
};

} // namespace quadlo::backend
