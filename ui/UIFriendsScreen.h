#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

namespace quadlo::backend {
class Friends;
class Profile;
} // namespace quadlo::backend
namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
struct UIOpenStageSelection;
} // namespace quadlo::core
namespace quadlo::engine {
class Node;
}

namespace quadlo::ui {

class UIClosableScreen;
class UIFriendsMyFriends;
class UIFriendsSearch;
class UIToggleEntry;
class UIToggleGroup;

// The friends screen: the friend list and the search by id on two tabs. Toggled by
// ToggleFriends, hidden when a stage selection opens; hiding it fetches the list again.
// Tapping the background closes it; the invite button shares the player's profile link.
// Menu scene; main thread only.
class UIFriendsScreen : public engine::ClonableComponent<UIFriendsScreen>, public engine::ui::IPointerClickHandler {
public:
    void Init(core::SignalBus& bus, backend::Friends& friends, backend::Profile& profile);
    void Start() override;
    void OnDestroy() override;
    void OnPointerClick(engine::ui::PointerEvent& event) override;

    void OnTab(UIToggleEntry& entry);
    void OnClickInvite();

    UIToggleGroup* Tabs = nullptr; // configured
    UIToggleEntry* ToggleSearch = nullptr;
    UIToggleEntry* ToggleList = nullptr;
    engine::Node* TabSearch = nullptr;
    engine::Node* TabList = nullptr;
    UIFriendsSearch* Search = nullptr;
    UIFriendsMyFriends* MyFriends = nullptr;
    engine::Node* InviteButton = nullptr;

private:
    void OnControlEvent(const core::UIControlEvent& event);
    void OnOpenStageSelection(const core::UIOpenStageSelection& event);
    void SetShown(bool shown);
    void ShowList();

    core::SignalBus* _bus = nullptr;
    backend::Friends* _friends = nullptr;
    backend::Profile* _profile = nullptr;
    UIClosableScreen* _closable = nullptr;
    bool _wired = false;
};

} // namespace quadlo::ui
