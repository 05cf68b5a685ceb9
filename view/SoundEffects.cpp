#include "view/SoundEffects.h"

#include "core/LocalStoreController.h"

namespace quadlo::view {

SoundEffects::SoundEffects(core::LocalStoreController& localStorage, engine::IAudioOutput& source, SoundClips clips)
    : _localStorage(localStorage), _source(source), _clips(clips)
{}

SoundEffects::~SoundEffects()
{
    if (_source.IsLooping(_clips.clipTickTack)) {
        _source.StopLoop(_clips.clipTickTack);
    }
}

void SoundEffects::PlayDropSound()
{
    Play(_clips.clip);
}

void SoundEffects::PlayWin()
{
    Play(_clips.clipWin);
}

void SoundEffects::PlayTickTack(bool v)
{
    bool looping = _source.IsLooping(_clips.clipTickTack);
    // With sound off even a stop request silences a ticking that started while it was on:
    // the player who switched sound off must not hear the timer until the turn ends.
    bool wanted = v && _localStorage.SoundEnabled();
    if (wanted && !looping) {
        _source.StartLoop(_clips.clipTickTack);
    } else if (!wanted && looping) {
        _source.StopLoop(_clips.clipTickTack);
    }
}

void SoundEffects::PlaySelectionChange()
{
    Play(_clips.clipSelection);
}

void SoundEffects::PlayToast()
{
    Play(_clips.clipToast);
}

void SoundEffects::PlayAlert()
{
    Play(_clips.clipAlert);
}

void SoundEffects::PlayButtonClick()
{
    Play(_clips.clipButton);
}

void SoundEffects::Play(engine::Clip clip)
{
    if (_localStorage.SoundEnabled()) {
        _source.PlayOnce(clip);
    }
}

} // namespace quadlo::view
