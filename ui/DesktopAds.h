#pragma once

#include "ui/IAds.h"

#include <map>
#include <memory>
#include <string>

namespace quadlo::backend {
class Logging;
}
namespace quadlo::core {
class MainThreadActions;
class SignalBus;
} // namespace quadlo::core

namespace quadlo::ui {

class UIAdVideo;

// The rewarded videos of the desktop build, which has no ad network: a video is a panel that
// plays for VideoSeconds and may be closed early. A placement pays the amount configured for
// it; one configured with no amount has no video. As with a network, the reward follows the
// closing of a showing whose end was reached (the rewarded notice of that showing): a video
// closed early earns nothing. Reports reach the signal bus through the main thread's queue.
// Application-wide; owns the video's node. Main thread only.
class DesktopAds final : public IAds {
public:
    struct Options {
        std::map<std::string, int> amounts; // by placement name
        double videoSeconds = 5;
    };

    DesktopAds(core::SignalBus& bus, core::MainThreadActions& actions, backend::Logging& logging, UIAdVideo& video,
               Options options);
    ~DesktopAds() override;
    DesktopAds(const DesktopAds&) = delete;
    DesktopAds& operator=(const DesktopAds&) = delete;

    void ShowRewardedVideo(const std::string& placement) override;
    bool IsAdAvailable(const std::string& placement) override;
    int GetAmount(const std::string& placement) override;

    int AdsShown() const { return _adsShown; }

private:
    struct Reward {
        std::string name;
        int amount = 0;
    };

    void OnRewarded(int showing);
    void OnClosed(int showing);

    core::SignalBus& _bus;
    core::MainThreadActions& _actions;
    backend::Logging& _logging;
    UIAdVideo& _video;
    Options _options;
    int _adsShown = 0; // also the number of the current showing
    int _rewardedShowing = 0; // the showing whose rewarded notice came last
    Reward _current;
    std::shared_ptr<const int> _alive = std::make_shared<const int>(0);
};

} // namespace quadlo::ui
