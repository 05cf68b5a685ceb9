#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The passive models of the menu screens, shared application-wide.
namespace quadlo::ui::model {

// A notice for the notice toast; a larger stamp is newer.
struct Notification {
    std::string text;
    std::int64_t time = 0;
};

// The notices the notice toast shows, in list order.
struct Notifactions {
    std::vector<Notification> Entries;

    // Adds a notice newer than every one before it; the caller raises ModelChange(Notifications).
    void Add(std::string text)
    {
        const std::int64_t time = Entries.empty() ? 1 : Entries.back().time + 1;
        Entries.push_back({std::move(text), time});
    }
};

// The own profile is to open with its nickname field focused and empty, for the player to type
// another nickname (the server refused the one typed in the tutorial). Kept until an own
// profile screen takes it: raised with ModelChange(Notifications), or found when one is set up.
struct NicknameRequest {
    bool Pending = false;
};

enum class LinkType : std::int32_t {
    None = 0,
    User = 1,
};

// The pending deep link: a user's profile link is kept until the app loses focus.
struct DeepLinks {
    LinkType LastLink = LinkType::None;
    std::string UserId;
};

} // namespace quadlo::ui::model
