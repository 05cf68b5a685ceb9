/*
 * Renders sound clips as 16-bit mono samples from recipes of short tones. RecipeOf gives the tones
 * of a clip, and Synthesise sizes a buffer of doubles, has AddTone sum each tone into it, then
 * clamps and scales the sum to integers. Phase and noise state live inside one AddTone call, so
 * nothing carries over between tones or clips.
 */
#include "engine/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quadlo::engine {

namespace {

constexpr double AttackSeconds = 0.003;
// A hard stop would click, so every tone fades out over its last few milliseconds.
constexpr double ReleaseSeconds = 0.006;
// Peak sample value; a little below the int16 limit leaves room for the mixer.
constexpr double FullScale = 32000.0;

double WaveValue(Wave wave, double phase, std::uint32_t& noise)
{
    switch (wave) {
    case Wave::Sine: return std::sin(2 * std::numbers::pi * phase);
    // Phase 0 gives -1, 0.25 gives 0 and 0.5 gives 1, so the wave starts at its trough.
    case Wave::Triangle: return 4 * std::abs(phase - std::floor(phase + 0.5)) - 1;
    case Wave::Square: return phase - std::floor(phase) < 0.5 ? 1.0 : -1.0;
    case Wave::Noise:
        // Xorshift steps the caller's state, which stays non-zero from a non-zero seed; dividing
        // by 2^31 maps it to -1..1.
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return static_cast<double>(noise) / 2147483648.0 - 1.0;
    }
    return 0;
}

void AddTone(const Tone& tone, int sampleRate, std::vector<double>& mix)
{
    const auto first = static_cast<std::size_t>(std::llround(tone.start * sampleRate));
    const auto count = static_cast<std::size_t>(std::llround(tone.duration * sampleRate));
    std::uint32_t noise = 0x9E3779B9u;
    double phase = 0;
    // A tone reaching past a fixed clip length is cut off at the end of the mix.
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double progress = tone.duration > 0 ? t / tone.duration : 0;
        const double hz = tone.fromHz + (tone.toHz - tone.fromHz) * progress;
        const double attack = std::min(1.0, t / AttackSeconds);
        // For a tone of 0.01 s the fade starts at 0.004 s, and at 0.007 s the factor is 0.5.
        const double release = std::min(1.0, (tone.duration - t) / ReleaseSeconds);
        const double envelope = tone.volume * attack * release * std::exp(-tone.decay * t);
        mix[first + i] += envelope * WaveValue(tone.wave, phase, noise);
        // Adding up the phase sample by sample keeps the wave continuous while hz glides.
        phase += hz / sampleRate;
        phase -= std::floor(phase);
    }
}

} // namespace

ClipRecipe RecipeOf(Clip clip)
{
    switch (clip) {
    case Clip::Drop: // a soft thud with a little grit of the cube landing
        return {0, {{0, 0.22, 150, 55, Wave::Sine, 0.8, 14}, {0, 0.04, 0, 0, Wave::Noise, 0.15, 60}}};
    case Clip::SelectionChange: return {0, {{0, 0.05, 1400, 1200, Wave::Sine, 0.35, 50}}};
    case Clip::Win: // a rising major arpeggio
        return {0,
                {{0.00, 0.16, 523.25, 523.25, Wave::Triangle, 0.4, 4},
                 {0.12, 0.16, 659.25, 659.25, Wave::Triangle, 0.4, 4},
                 {0.24, 0.16, 783.99, 783.99, Wave::Triangle, 0.4, 4},
                 {0.36, 0.50, 1046.50, 1046.50, Wave::Triangle, 0.45, 4}}};
    case Clip::Toast:
        return {0, {{0, 0.18, 880, 880, Wave::Sine, 0.35, 8}, {0.09, 0.30, 1318.5, 1318.5, Wave::Sine, 0.35, 8}}};
    case Clip::ButtonClick:
        return {0, {{0, 0.025, 1800, 1500, Wave::Square, 0.2, 120}, {0, 0.01, 0, 0, Wave::Noise, 0.1, 200}}};
    case Clip::Alert: // two firm beeps
        return {0, {{0, 0.12, 440, 440, Wave::Square, 0.25, 3}, {0.18, 0.12, 440, 440, Wave::Square, 0.25, 3}}};
    case Clip::TickTack: // tick on the second, tack on the half
        // The last tone ends at 0.535 s, so the fixed length adds silence up to the full second.
        return {1.0,
                {{0, 0.035, 2000, 2000, Wave::Sine, 0.4, 90},
                 {0, 0.01, 0, 0, Wave::Noise, 0.1, 300},
                 {0.5, 0.035, 1500, 1500, Wave::Sine, 0.35, 90}}};
    }
    return {};
}

std::vector<std::int16_t> Synthesise(const ClipRecipe& recipe, int sampleRate)
{
    // Win has length 0 and its last tone ends at 0.36 + 0.50, so it lasts 0.86 s.
    double length = recipe.length;
    if (length <= 0) {
        for (const auto& tone : recipe.tones) {
            length = std::max(length, tone.start + tone.duration);
        }
    }
    std::vector<double> mix(static_cast<std::size_t>(std::llround(length * sampleRate)), 0.0);
    for (const auto& tone : recipe.tones) {
        AddTone(tone, sampleRate, mix);
    }
    std::vector<std::int16_t> samples(mix.size());
    // Clamping comes after the summing, so overlapping tones that exceed 1 flatten at full scale
    // instead of overflowing the 16-bit range.
    std::transform(mix.begin(), mix.end(), samples.begin(), [](double v) {
        return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * FullScale));
    });
    return samples;
}

} // namespace quadlo::engine
