#pragma once

#include "engine/Component.h"

#include <vector>

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::ui {
class EventSystem;
enum class Key;
} // namespace quadlo::engine::ui
namespace quadlo::view {
class ISoundEffects;
}

namespace quadlo::ui {

class UIHomeMain;
class UISnapHorizontal;
class UIStageInfo;
class UIStageScreen;

// The menu's keyboard controls. On the home screen the left and right arrows browse the skins
// and Enter or Space plays with an owned one; in the stage selection the arrows glide to the
// next card, Enter or Space chooses the card in front and Escape or Backspace goes back.
// A key stands for a tap: it acts only where a tap on its control would land on that control,
// so nothing happens while another screen (profile, friends, settings, shop, a video) covers
// it, and a key that a focused text field took (the Enter that ends a name edit) is left to
// the field. Menu scene; main thread only.
class UIMenuKeys : public engine::ClonableComponent<UIMenuKeys> {
public:
    void Init(core::SignalBus& bus, view::ISoundEffects& sounds, const engine::ui::EventSystem& input);
    void Update(const engine::Time& time) override;

    // Configured.
    UIHomeMain* Home = nullptr;
    UIStageScreen* Stages = nullptr;
    UISnapHorizontal* Carousel = nullptr;
    std::vector<UIStageInfo*> Cards; // in carousel order

private:
    void HomeKeys();
    void StageKeys();
    // Went down in this frame for the game, not for a text field.
    bool Pressed(engine::ui::Key key) const;
    // A tap on the middle of `control` would reach it: shown, and nothing drawn over it.
    bool Reachable(const engine::Node* control) const;

    core::SignalBus* _bus = nullptr;
    view::ISoundEffects* _sounds = nullptr;
    const engine::ui::EventSystem* _input = nullptr;
};

} // namespace quadlo::ui
