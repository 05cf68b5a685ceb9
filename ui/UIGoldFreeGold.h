#pragma once

#include "engine/Component.h"

#include <cstdint>
#include <string>

namespace quadlo::backend {
class Profile;
class ResourceController;
} // namespace quadlo::backend
namespace quadlo::core {
class SignalBus;
struct ModelChange;
} // namespace quadlo::core
namespace quadlo::engine::ui {
class Label;
}

namespace quadlo::ui {

// Free gold every four hours: the claim button once it is due, the time left until then. A
// tap hides the button until the server's record comes, so a second tap sends nothing.
// Menu scene; main thread only.
class UIGoldFreeGold : public engine::ClonableComponent<UIGoldFreeGold> {
public:
    void Init(core::SignalBus& bus, backend::Profile& apiProfile, backend::ResourceController& resources);
    void Start() override;
    void Update(const engine::Time& time) override;
    void OnDestroy() override;

    void OnClickClaim();

    // "1h 2m 5s", "1m 1s", "59s".
    static std::string FormatCountdown(std::int64_t seconds);

    // Configured.
    engine::Node* ClaimButton = nullptr;
    engine::ui::Label* CountdownText = nullptr;

private:
    void OnModelChange(const core::ModelChange& change);
    void ShowClaim(bool shown);

    core::SignalBus* _bus = nullptr;
    backend::Profile* _apiProfile = nullptr;
    backend::ResourceController* _resources = nullptr;
    bool _claiming = false; // a claim is on its way; the next record ends it
};

} // namespace quadlo::ui
