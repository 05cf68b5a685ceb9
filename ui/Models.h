#pragma once

#include <cstdint>
#include <string>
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
