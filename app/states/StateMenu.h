#pragma once

#include "tutorial/IStageChoice.h"
#include "ui/IMenuState.h"

#include <string>

namespace quadlo::backend {
class Profile;
}
namespace quadlo::core {
class ISceneLoader;
class SignalBus;
} // namespace quadlo::core
namespace quadlo::engine {
class IPlatform;
}
namespace quadlo::tutorial {
class FirstSession;
}

namespace quadlo::app {

class StateMatchmaking;

// Menu: shows the home menu at 50 frames per second (30 once left), refreshes the own account
// and lets the first session continue.
class StateMenu final : public tutorial::IStageChoice, public ui::IMenuState {
public:
    static constexpr int MenuFrameRate = 50;
    static constexpr int OtherFrameRate = 30;

    StateMenu(core::SignalBus& bus, core::ISceneLoader& sceneLoader, engine::IPlatform& platform,
              backend::Profile& profile, tutorial::FirstSession& firstSession, StateMatchmaking& matchmaking);

    void Enter();
    void Exit();

    // A stage was chosen: matchmaking on it starts. The friend id is not used here.
    void OnStageClick(int stage, const std::string& friendId) override;

    // True while the application is in the menu.
    bool IsActive() const override { return _isActive; }
    // Set when a game-over was left; the home menu reads it when built and clears it.
    bool OpenStageSelection() const override { return _openStageSelection; }
    void SetOpenStageSelection(bool open) override { _openStageSelection = open; }

private:
    core::SignalBus& _bus;
    core::ISceneLoader& _sceneLoader;
    engine::IPlatform& _platform;
    backend::Profile& _profile;
    tutorial::FirstSession& _firstSession;
    StateMatchmaking& _matchmaking;
    bool _isActive = false;
    bool _openStageSelection = false;
};

} // namespace quadlo::app
