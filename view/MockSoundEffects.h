#pragma once

#include "view/ISoundEffects.h"

namespace quadlo::view {

// Silence for the development scenes, which run without a store or an output.
class MockSoundEffects final : public ISoundEffects {
public:
    void PlayDropSound() override {}
    void PlayWin() override {}
    void PlayTickTack(bool) override {}
    void PlaySelectionChange() override {}
    void PlayToast() override {}
    void PlayAlert() override {}
    void PlayButtonClick() override {}
    void Play(engine::Clip) override {}
};

} // namespace quadlo::view
