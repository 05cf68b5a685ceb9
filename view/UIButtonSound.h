#pragma once

#include "engine/Component.h"
#include "engine/ui/Event.h"

namespace quadlo::engine::ui {
class Button;
}

namespace quadlo::view {

class ISoundEffects;

// Plays the button click for every click of the button on its object. Main thread only.
class UIButtonSound : public engine::ClonableComponent<UIButtonSound> {
public:
    void Init(ISoundEffects& sounds) { _sounds = &sounds; }

    void Start() override;
    void OnDestroy() override;

private:
    ISoundEffects* _sounds = nullptr;
    engine::ui::Button* _button = nullptr;
    engine::ui::Event<>::ListenerId _listener = 0;
};

} // namespace quadlo::view
