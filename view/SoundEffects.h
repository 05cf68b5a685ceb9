#pragma once

#include "engine/AudioOutput.h"
#include "view/ISoundEffects.h"

namespace quadlo::core {
class LocalStoreController;
}

namespace quadlo::view {

// Which clip each effect plays; the installer may author other choices.
struct SoundClips {
    engine::Clip clip = engine::Clip::Drop;
    engine::Clip clipSelection = engine::Clip::SelectionChange;
    engine::Clip clipWin = engine::Clip::Win;
    engine::Clip clipToast = engine::Clip::Toast;
    engine::Clip clipButton = engine::Clip::ButtonClick;
    engine::Clip clipAlert = engine::Clip::Alert;
    engine::Clip clipTickTack = engine::Clip::TickTack;
};

// Plays the effects on an audio output: one-shots overlap there, and the ticking is a loop
// on the same output. Reads the "snd" setting at every call, so a changed setting holds from
// the next effect on. The ticking stops when this object goes away with its scene.
// Holds the store and the output by reference; both must outlive it. Main thread only.
class SoundEffects final : public ISoundEffects {
public:
    SoundEffects(core::LocalStoreController& localStorage, engine::IAudioOutput& source, SoundClips clips = {});
    ~SoundEffects() override;

    SoundEffects(const SoundEffects&) = delete;
    SoundEffects& operator=(const SoundEffects&) = delete;

    void PlayDropSound() override;
    void PlayWin() override;
    void PlayTickTack(bool v) override;
    void PlaySelectionChange() override;
    void PlayToast() override;
    void PlayAlert() override;
    void PlayButtonClick() override;
    void Play(engine::Clip clip) override;

private:
    core::LocalStoreController& _localStorage;
    engine::IAudioOutput& _source;
    SoundClips _clips;
};

} // namespace quadlo::view
