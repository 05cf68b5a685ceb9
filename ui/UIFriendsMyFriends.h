#pragma once

#include "engine/Component.h"

namespace quadlo::backend {
class Friends;
namespace model {
struct FriendIds;
struct FriendList;
} // namespace model
} // namespace quadlo::backend
namespace quadlo::core {
class SignalBus;
struct ModelChange;
} // namespace quadlo::core
namespace quadlo::engine::ui {
class Label;
}

namespace quadlo::ui {

class UIFriendsList;

// The friends tab: how many friends and the list of them, kept up to date while the menu
// lives. Menu scene; main thread only.
class UIFriendsMyFriends : public engine::ClonableComponent<UIFriendsMyFriends> {
public:
    void Init(core::SignalBus& bus, const backend::model::FriendIds& ids, const backend::model::FriendList& list,
              backend::Friends& friends);
    void OnDestroy() override;

    // The tab was shown.
    void OnShow();

    UIFriendsList* List = nullptr; // configured
    engine::ui::Label* TextFriendsCount = nullptr;

private:
    void OnModelChange(const core::ModelChange& change);
    void ShowCount();
    void ShowList();

    core::SignalBus* _bus = nullptr;
    const backend::model::FriendIds* _ids = nullptr;
    const backend::model::FriendList* _list = nullptr;
    backend::Friends* _friends = nullptr;
};

} // namespace quadlo::ui
