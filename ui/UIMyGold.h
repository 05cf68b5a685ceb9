#pragma once

#include "engine/Component.h"

namespace quadlo::backend {
class ResourceController;
}
namespace quadlo::core {
class SignalBus;
struct ModelChange;
} // namespace quadlo::core
namespace quadlo::engine::ui {
class Button;
class Label;
} // namespace quadlo::engine::ui

namespace quadlo::ui {

// The player's gold; a tap (on a button of its element) opens the gold shop. Main thread only.
class UIMyGold : public engine::ClonableComponent<UIMyGold> {
public:
    void Init(core::SignalBus& bus, backend::ResourceController& resources);
    void Start() override;
    void OnDestroy() override;

    void OnClick();

    engine::ui::Label* Text = nullptr; // configured

private:
    void OnModelChange(const core::ModelChange& change);
    void ShowGold();

    core::SignalBus* _bus = nullptr;
    backend::ResourceController* _resources = nullptr;
    engine::ui::Button* _button = nullptr;
};

} // namespace quadlo::ui
