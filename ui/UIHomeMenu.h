#pragma once

#include "engine/Component.h"

namespace quadlo::backend {
class OtherProfile;
}
namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
struct UIOpenStageSelection;
} // namespace quadlo::core
namespace quadlo::engine {
class Node;
}

namespace quadlo::ui {

namespace model {
struct DeepLinks;
}

// The home menu bar: profile, friends and settings buttons (the gold display sits on it too).
// Hidden while the stage selection is open. A pending link to a user's profile opens that
// profile when the bar is set up and on every DeepLink. Menu scene; main thread only.
class UIHomeMenu : public engine::ClonableComponent<UIHomeMenu> {
public:
    void Init(core::SignalBus& bus, model::DeepLinks& links, backend::OtherProfile& otherProfile);
    void Start() override;
    void OnDestroy() override;

    void OnClickProfile();
    void OnClickFriends();
    void OnClickSettings();

    // Configured.
    engine::Node* ProfileButton = nullptr;
    engine::Node* FriendsButton = nullptr;
    engine::Node* SettingsButton = nullptr;

private:
    void CheckDeepLink();
    void OnControlEvent(const core::UIControlEvent& event);
    void OnOpenStageSelection(const core::UIOpenStageSelection& event);

    core::SignalBus* _bus = nullptr;
    model::DeepLinks* _links = nullptr;
    backend::OtherProfile* _otherProfile = nullptr;
};

} // namespace quadlo::ui
