#pragma once

namespace quadlo::engine {

// The game's sound clips. An output prepares the whole set when it starts (see ClipSynth).
enum class Clip {
    Drop = 0,
    SelectionChange = 1,
    Win = 2,
    Toast = 3,
    ButtonClick = 4,
    Alert = 5,
    TickTack = 6,
};

inline constexpr Clip AllClips[] = {Clip::Drop,        Clip::SelectionChange, Clip::Win,     Clip::Toast,
                                    Clip::ButtonClick, Clip::Alert,           Clip::TickTack};
inline constexpr int ClipCount = static_cast<int>(sizeof(AllClips) / sizeof(AllClips[0]));

// Where the game's sounds go: the sound card, or silence in headless runs. Main thread only.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;

    // Plays the clip once to its end; sounds already playing go on, so clips may overlap.
    virtual void PlayOnce(Clip clip) = 0;
    // Repeats the clip until StopLoop. Starting a clip that is already looping restarts nothing.
    virtual void StartLoop(Clip clip) = 0;
    // Stops the clip's loop at once; nothing when it is not looping.
    virtual void StopLoop(Clip clip) = 0;
    virtual bool IsLooping(Clip clip) const = 0;
};

} // namespace quadlo::engine
