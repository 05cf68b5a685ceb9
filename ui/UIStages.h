#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

namespace quadlo::core {
class LocalStoreController;
class SignalBus;
} // namespace quadlo::core
namespace quadlo::view {
class ISoundEffects;
}

namespace quadlo::ui {

class UISnapHorizontal;

// The stage carousel's click target: a tap on a card (not the end of a swipe) raises
// UIStageClick with its stage, with the button click sound. Shows the card of the last stage
// played when it opens and remembers the card it shows when it closes (or its scene ends).
// Main thread only.
class UIStages : public engine::ClonableComponent<UIStages>, public engine::ui::IPointerClickHandler {
public:
    void Init(core::SignalBus& bus, view::ISoundEffects& sounds, core::LocalStoreController& store);

    // The carousel became visible: it jumps to the stored card, clamped to the cards there are.
    void OnShown();
    // The carousel went out of sight: its card is stored.
    void OnHidden();

    void OnPointerClick(engine::ui::PointerEvent& event) override;
    void OnDestroy() override;

    UISnapHorizontal* SnapHorizontal = nullptr; // configured

private:
    core::SignalBus* _bus = nullptr;
    view::ISoundEffects* _sounds = nullptr;
    core::LocalStoreController* _store = nullptr;
    bool _shown = false;
};

} // namespace quadlo::ui
