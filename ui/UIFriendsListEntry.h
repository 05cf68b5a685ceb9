#pragma once

#include "engine/Component.h"

#include <string>

namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::ui {
class Label;
}

namespace quadlo::ui {

class UIFlag;
class UIOnlineStatus;

// One player in a friends list: name, flag, online status and, for a friend who can be
// challenged, the challenge button. The list fills it; it does nothing itself.
class UIFriendsListEntry : public engine::ClonableComponent<UIFriendsListEntry> {
public:
    UIOnlineStatus* Status = nullptr; // configured
    engine::Node* ButtonChallenge = nullptr;
    engine::ui::Label* Nickname = nullptr;
    UIFlag* Flag = nullptr;
    std::string UserId; // the entry's player
};

} // namespace quadlo::ui
