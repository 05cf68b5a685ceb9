#pragma once

#include "engine/Component.h"

namespace quadlo::core {
class SignalBus;
}

namespace quadlo::ui {

class RewardedAdController;
class UITextArray;

// The shop's rewarded video: shown while a video is available, with the gold it pays. A tap
// plays it (closing the shop first when configured so). Menu scene; main thread only.
class UIFreeGoldAdButton : public engine::ClonableComponent<UIFreeGoldAdButton> {
public:
    static constexpr double CheckSeconds = 2.0;

    void Init(core::SignalBus& bus, RewardedAdController& ads);
    void Start() override;
    void Update(const engine::Time& time) override;
    void OnDestroy() override;

    void Check();
    void OnClick();

    // Configured.
    engine::Node* Button = nullptr;
    UITextArray* ClaimAmount = nullptr; // may be absent
    bool ToggleShopScreen = false;

private:
    core::SignalBus* _bus = nullptr;
    RewardedAdController* _ads = nullptr;
    double _now = 0;
    double _lastUpdate = 0;
};

} // namespace quadlo::ui
