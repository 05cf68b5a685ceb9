#pragma once

#include "core/Lifecycle.h"
#include "ui/IAds.h"

#include <memory>
#include <string>

namespace quadlo::core {
class MainThreadActions;
class SignalBus;
} // namespace quadlo::core
namespace quadlo::engine {
class Time;
}

namespace quadlo::ui {

// The ad service of builds without an ad network (the desktop): a video is always there, pays
// Amount for every placement and counts as watched the moment it is asked for. Like a network,
// it reports through the main thread's action queue: the reward of a shown video in the next
// frame, and a possible change of availability every StatusIntervalSeconds of frame time.
// Application-wide; main thread only.
class MockAds final : public IAds, public core::ITickable {
public:
    static constexpr int Amount = 100;
    static constexpr double StatusIntervalSeconds = 5;

    MockAds(core::SignalBus& bus, core::MainThreadActions& actions, const engine::Time& time);

    void ShowRewardedVideo(const std::string& placement) override;
    bool IsAdAvailable(const std::string& placement) override;
    int GetAmount(const std::string& placement) override;

    int AdsShown() const { return _adsShown; }

    void Tick(double deltaSeconds) override;

private:
    core::SignalBus& _bus;
    core::MainThreadActions& _actions;
    const engine::Time& _time;
    double _lastStatus;
    int _adsShown = 0;
    // Queued reports are dropped when the service is gone before they run.
    std::shared_ptr<const int> _alive = std::make_shared<const int>(0);
};

} // namespace quadlo::ui
