#pragma once

#include <string>

namespace quadlo::ui {

// The rewarded-video service of the ad network, by placement name. A watched video is
// reported as AdSignals::Reward on the main thread; a change of availability as
// AdSignals::Status. Main thread only.
class IAds {
public:
    virtual ~IAds() = default;

    virtual void ShowRewardedVideo(const std::string& placement) = 0;
    virtual bool IsAdAvailable(const std::string& placement) = 0;
    // The reward the network configures for the placement.
    virtual int GetAmount(const std::string& placement) = 0;
};

} // namespace quadlo::ui
