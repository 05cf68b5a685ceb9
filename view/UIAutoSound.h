#pragma once

#include "engine/AudioOutput.h"
#include "engine/Component.h"
#include "view/ActivationWatch.h"

namespace quadlo::view {

class ISoundEffects;

// Plays its clip each time its object becomes visible (a panel that opens with a sound).
// Main thread only.
class UIAutoSound : public engine::ClonableComponent<UIAutoSound> {
public:
    UIAutoSound() = default;
    explicit UIAutoSound(engine::Clip clip) : Clip(clip) {}

    void Init(ISoundEffects& sounds) { _sounds = &sounds; }

    void Update(const engine::Time& time) override;

    engine::Clip Clip = engine::Clip::Toast;

private:
    ISoundEffects* _sounds = nullptr;
    ActivationWatch _shown;
};

} // namespace quadlo::view
