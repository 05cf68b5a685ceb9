#pragma once

#include <string>
#include <string_view>

namespace quadlo::wire {
struct UserInfo;
}

namespace quadlo::backend {

namespace model {
struct IProfile;
}

// The controller of the player's own account (not the Profile model nor the wire record).
// The account requests (fetch after every login and on entering the menu, nickname change,
// gold reports) travel to the server with the REST client, which comes with the server
// client; until then each request is written to the local log and goes no further.
// Application-wide; main thread only.
class Profile {
public:
    void Fetch();
    void ChangeNickName(const std::string& nick);

    // True when `id` is the user id this device keeps for its player.
    bool IsMyId(std::string_view id) const;

    // Copies the public facts of `info` (not level, skin or last result) with the user id `id`.
    static void SetUserInfo(const wire::UserInfo& info, const std::string& id, model::IProfile& profile);
};

} // namespace quadlo::backend
