#pragma once

#include "core/Lifecycle.h"

namespace quadlo::backend::model {
struct Profile;
}
namespace quadlo::core {
class SignalBus;
struct ApiEvent;
} // namespace quadlo::core

namespace quadlo::match {

// Takes the player back into a match that is still running (after a restart, or when the app
// was closed during a match): the first own-account record after the scene started decides;
// if it shows a running match, matchmaking starts, and its stage request finds that match.
// Connecting and home-menu scenes; main thread only.
class JumpToRunningGameController : public core::IInitializable {
public:
    JumpToRunningGameController(core::SignalBus& bus, const backend::model::Profile& profile);
    ~JumpToRunningGameController() override;
    JumpToRunningGameController(const JumpToRunningGameController&) = delete;
    JumpToRunningGameController& operator=(const JumpToRunningGameController&) = delete;

    // Scene start: waits for the own account.
    void Initialize() override;

private:
    void OnApiEvent(const core::ApiEvent& event);

    core::SignalBus& _bus;
    const backend::model::Profile& _profile;
};

} // namespace quadlo::match
