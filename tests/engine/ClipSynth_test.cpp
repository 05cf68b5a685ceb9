/*
 * Checks the built-in sound clips at three sample rates: loud enough, below saturation, near zero
 * at both ends and at most a second long. Further tests pin the length of the looping tick, the
 * repeatability of the samples and the timing of a single tone in a small recipe.
 */
#include "engine/ClipSynth.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace quadlo::engine {
namespace {

// Largest distance from zero, in sample units. Widening to int leaves room for the magnitude of
// -32768, which 16 bits cannot hold; an empty vector gives 0.
int Peak(const std::vector<std::int16_t>& samples)
{
    int peak = 0;
    for (auto s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

TEST(ClipSynth, EveryClipIsAudibleWithoutClippingOrClicks)
{
    for (int rate : {22050, 44100, 48000}) {
        for (auto clip : AllClips) {
            SCOPED_TRACE(testing::Message() << "clip " << static_cast<int>(clip) << " at " << rate);
            auto samples = SynthesiseClip(clip, rate);
            ASSERT_FALSE(samples.empty());
            EXPECT_GT(Peak(samples), 3000) << "too quiet to hear";
            // The synthesiser saturates at 32000; reaching it means the voices overdrive.
            EXPECT_LT(Peak(samples), 32000);
            EXPECT_LT(std::abs(samples.front()), 300) << "starts with a click";
            EXPECT_LT(std::abs(samples.back()), 300) << "ends with a click";
            EXPECT_LE(samples.size(), static_cast<std::size_t>(rate)) << "an effect is short";
        }
    }
}

TEST(ClipSynth, TickingLastsExactlyOneSecondSoItsLoopTicksOnTheSecond)
{
    for (int rate : {22050, 44100, 48000}) {
        EXPECT_EQ(SynthesiseClip(Clip::TickTack, rate).size(), static_cast<std::size_t>(rate));
    }
}

TEST(ClipSynth, SameRecipeGivesTheSameSamples)
{
    for (auto clip : AllClips) {
        EXPECT_EQ(SynthesiseClip(clip, 44100), SynthesiseClip(clip, 44100));
    }
}

TEST(ClipSynth, ToneSitsAtItsStartAndFadesByItsDecay)
{
    // At 1000 samples a second an index is a millisecond: 0.5 s gives 500 samples, and a tone
    // starting at 0.25 s for 0.2 s fills 250 to 450.
    ClipRecipe recipe{0.5, {{0.25, 0.2, 1000, 1000, Wave::Square, 0.5, 5}}};
    auto samples = Synthesise(recipe, 1000);
    ASSERT_EQ(samples.size(), 500u);
    auto loud = [&](int from, int to) {
        return Peak(std::vector<std::int16_t>(samples.begin() + from, samples.begin() + to));
    };
    EXPECT_EQ(loud(0, 250), 0) << "silent before the tone starts";
    EXPECT_EQ(loud(450, 500), 0) << "silent after it ends";
    EXPECT_GT(loud(250, 300), loud(390, 445)) << "fades while it sounds";
}

} // namespace
} // namespace quadlo::engine
