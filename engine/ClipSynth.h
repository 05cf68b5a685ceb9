#pragma once

#include <cstdint>
#include <vector>

#include "engine/AudioOutput.h"

// The game ships no sound files: every clip is synthesised from a short recipe at start-up.
namespace quadlo::engine {

enum class Wave {
    Sine = 0,
    Triangle = 1,
    Square = 2,
    Noise = 3,
};

// One voice of a clip: a wave gliding from fromHz to toHz, starting at full volume after a
// few milliseconds' attack and fading by exp(-decay * seconds).
struct Tone {
    double start = 0; // seconds from the clip's start
    double duration = 0; // seconds
    double fromHz = 440;
    double toHz = 440;
    Wave wave = Wave::Sine;
    double volume = 0.5; // 0..1 of full scale
    double decay = 0; // per second
};

struct ClipRecipe {
    double length = 0; // seconds; 0 means until the last tone ends
    std::vector<Tone> tones;
};

// The authored recipe of each game clip. The ticking lasts exactly one second so that its
// loop ticks once a second.
ClipRecipe RecipeOf(Clip clip);

// Mono signed 16-bit samples. Deterministic: the same recipe and rate give the same samples.
std::vector<std::int16_t> Synthesise(const ClipRecipe& recipe, int sampleRate);

inline std::vector<std::int16_t> SynthesiseClip(Clip clip, int sampleRate)
{
    return Synthesise(RecipeOf(clip), sampleRate);
}

} // namespace quadlo::engine
