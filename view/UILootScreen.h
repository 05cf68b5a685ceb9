#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

#include <string>

namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine::anim {
class Animation;
}

namespace quadlo::view {

// The loot overlay: opens on OpenLootScreen; the first tap reveals the loot, the second shows
// the summary, the third closes it. Main thread only.
class UILootScreen : public engine::ClonableComponent<UILootScreen>, public engine::ui::IPointerClickHandler {
public:
    void Init(core::SignalBus& bus);
    void OnDestroy() override;
    void OnPointerClick(engine::ui::PointerEvent& event) override;

    void OnTap();
    int Step() const { return _step; }

    engine::anim::Animation* Anim = nullptr;
    std::string ClipOpen = "loot-open";
    std::string ClipReveal = "loot-reveal";
    std::string ClipSummary = "loot-summary";

private:
    void OnControlEvent(const core::UIControlEvent& event);

    core::SignalBus* _bus = nullptr;
    int _step = 0;
};

} // namespace quadlo::view
