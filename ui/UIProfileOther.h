#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

#include <optional>

namespace quadlo::backend {
class Friends;
class OtherProfile;
class Profile;
namespace model {
struct OtherProfile;
}
} // namespace quadlo::backend
namespace quadlo::core {
class SignalBus;
struct ModelChange;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine {
class Node;
}
namespace quadlo::match {
class IServerClockOffset;
class WallClock;
} // namespace quadlo::match

namespace quadlo::ui {

class ChallengeController;
class IMenuState;
class UIClosableScreen;
class UIOnlineStatus;
class UIProfileInfo;

// Another player's profile: statistics, online status, add or remove as friend and, in the
// menu, challenge. While the player asked for is being fetched a spinner stands in for it;
// when that fetch failed nothing of an earlier player is offered in its place. Toggled by
// ToggleOtherProfile. Menu and match scenes; main thread only.
class UIProfileOther : public engine::ClonableComponent<UIProfileOther>, public engine::ui::IPointerClickHandler {
public:
    struct Services {
        core::SignalBus& bus;
        const backend::model::OtherProfile& other;
        backend::OtherProfile& otherProfile;
        backend::Friends& friends;
        backend::Profile& profile;
        ChallengeController& challenges;
        const IMenuState* menu; // null: not in the menu
        const match::WallClock& clock;
        const match::IServerClockOffset* offset;
    };

    void Init(const Services& services);
    void Start() override;
    void Update(const engine::Time& time) override;
    void OnDestroy() override;
    void OnPointerClick(engine::ui::PointerEvent& event) override;

    void Refresh();
    void OnClickChallenge();
    void OnClickAdd();
    void OnClickRemove();

    UIOnlineStatus* Status = nullptr; // configured
    UIProfileInfo* ProfileInfo = nullptr;
    engine::Node* FriendAdd = nullptr;
    engine::Node* FriendRemove = nullptr;
    engine::Node* Content = nullptr;
    engine::Node* Spinner = nullptr;
    engine::Node* Failed = nullptr; // says the profile could not be loaded
    engine::Node* ChallengeButton = nullptr;
    engine::Node* ChallengeSent = nullptr;

private:
    void OnControlEvent(const core::UIControlEvent& event);
    void OnModelChange(const core::ModelChange& change);
    // The spinner while the fetch runs, the failure, or the content once it is there.
    void ShowFetch();
    // The model holds the player asked for last, fully fetched.
    bool Ready() const;

    std::optional<Services> _s;
    UIClosableScreen* _closable = nullptr;
    bool _wired = false;
};

} // namespace quadlo::ui
