#pragma once

#include "engine/Component.h"

#include <vector>

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::engine::ui {
class Keyboard;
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
// Menu scene; main thread only.
class UIMenuKeys : public engine::ClonableComponent<UIMenuKeys> {
public:
    void Init(core::SignalBus& bus, view::ISoundEffects& sounds, const engine::ui::Keyboard& keys);
    void Update(const engine::Time& time) override;

    // Configured.
    UIHomeMain* Home = nullptr;
    UIStageScreen* Stages = nullptr;
    UISnapHorizontal* Carousel = nullptr;
    std::vector<UIStageInfo*> Cards; // in carousel order

private:
    void HomeKeys();
    void StageKeys();
    bool Pressed(engine::ui::Key key) const;

    core::SignalBus* _bus = nullptr;
    view::ISoundEffects* _sounds = nullptr;
    const engine::ui::Keyboard* _keys = nullptr;
};

} // namespace quadlo::ui
