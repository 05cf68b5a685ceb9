#pragma once

#include "engine/Component.h"

namespace quadlo::core {
class SignalBus;
struct PurchaseEvent;
} // namespace quadlo::core
namespace quadlo::engine::ui {
class Label;
}

namespace quadlo::ui {

// The overlay of a purchase, free claim or ad reward: a spinner while the server is asked, then
// a card with the gold it granted. A failure, or an answer that granted nothing, closes it.
// Menu scene; main thread only.
class UIPurchasedScreen : public engine::ClonableComponent<UIPurchasedScreen> {
public:
    void Init(core::SignalBus& bus);
    void Start() override;
    void OnDestroy() override;

    void OnPurchaseEvent(const core::PurchaseEvent& event);
    void OnClickClose();

    // Configured.
    engine::Node* Spinner = nullptr;
    engine::Node* Card = nullptr;
    engine::ui::Label* AmountText = nullptr;
    engine::Node* CloseButton = nullptr;

private:
    core::SignalBus* _bus = nullptr;
};

} // namespace quadlo::ui
