#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"
#include "protocol/Friends.h"

#include <optional>
#include <string>
#include <vector>

namespace quadlo::backend {
class Friends;
class OtherProfile;
} // namespace quadlo::backend
namespace quadlo::core {
class SignalBus;
}
namespace quadlo::match {
class IServerClockOffset;
class WallClock;
} // namespace quadlo::match
namespace quadlo::view {
class IObjectFactory;
class ISoundEffects;
} // namespace quadlo::view

namespace quadlo::ui {

class ChallengeController;

// A list of players (the friends, or a search's hits) made of reused entries: a tap on an
// entry opens that player's profile, on its "Add" button befriends them, on its "Challenge"
// button challenges them. Menu scene; main thread only.
class UIFriendsList : public engine::ClonableComponent<UIFriendsList>, public engine::ui::IPointerClickHandler {
public:
    struct Services {
        core::SignalBus& bus;
        backend::Friends& friends;
        backend::OtherProfile& otherProfile;
        ChallengeController& challenges;
        view::ISoundEffects& sounds;
        view::IObjectFactory& factory;
        const match::WallClock& clock;
        const match::IServerClockOffset* offset;
    };

    void Init(const Services& services);
    void OnPointerClick(engine::ui::PointerEvent& event) override;

    // Fills the first entries in order (making more when there are too few) and hides the rest.
    void ShowResults(const std::optional<std::vector<wire::FriendEntry>>& entries);

    std::string Template; // configured: the entry's object template
    engine::Node* parent = nullptr; // the entries' container

private:
    core::SignalBus* _bus = nullptr;
    backend::Friends* _friends = nullptr;
    backend::OtherProfile* _otherProfile = nullptr;
    ChallengeController* _challenges = nullptr;
    view::ISoundEffects* _sounds = nullptr;
    view::IObjectFactory* _factory = nullptr;
    const match::WallClock* _clock = nullptr;
    const match::IServerClockOffset* _offset = nullptr;
};

} // namespace quadlo::ui
