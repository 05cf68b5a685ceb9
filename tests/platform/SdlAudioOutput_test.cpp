/*
 * Drives SdlAudioOutput with SDL drivers chosen through the environment: a name no driver has, for
 * a machine without sound, and the dummy driver for real mixing. Each test declares its
 * AudioDriver before the output, because the variable has to be set when the output opens; reverse
 * destruction then restores it after the output has closed.
 */
#include "platform/sdl/SdlAudioOutput.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Log.h"

namespace quadlo::platform {
namespace {

using engine::Clip;

// Chooses SDL's audio driver for one test and restores the previous choice afterwards.
class AudioDriver {
public:
    explicit AudioDriver(const char* name)
    {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            // Copied into a string, because the pointer from getenv may not survive the setenv
            // below.
            _previous = old;
        }
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver()
    {
        if (_previous) {
            ::setenv("SDL_AUDIODRIVER", _previous->c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    // Empty when the variable was not set before, so the destructor removes it rather than leaving
    // an empty value.
    std::optional<std::string> _previous;
};

TEST(SdlAudioOutput, WithoutAnAudioDeviceTheGameStaysSilentAndGoesOn)
{
    AudioDriver driver("no-such-driver");
    std::vector<std::string> warnings;
    // Must be in place before the output is built, since the warning comes from opening the
    // device.
    core::log::Capture capture([&](core::log::Level level, const std::string& line) {
        if (level != core::log::Level::Info) {
            warnings.push_back(line);
        }
    });

    SdlAudioOutput output;
    EXPECT_FALSE(output.IsOpen());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("silent"), std::string::npos) << warnings[0];

    // Without a device each call must be accepted and change nothing: no loop is noted and no
    // second warning comes.
    output.PlayOnce(Clip::Drop);
    output.StartLoop(Clip::TickTack);
    EXPECT_FALSE(output.IsLooping(Clip::TickTack));
    output.StopLoop(Clip::TickTack);
    EXPECT_EQ(output.SoundingCount(), 0);
    EXPECT_EQ(warnings.size(), 1u) << "silence is reported once, not per sound";
}

// SDL's dummy driver runs the real mixer in real time without a sound card.
TEST(SdlAudioOutput, OneShotsOverlapAndTheTickingLoopsUntilStopped)
{
    AudioDriver driver("dummy");
    SdlAudioOutput output;
    ASSERT_TRUE(output.IsOpen());

    // The win clip lasts most of a second, far longer than these few calls take.
    output.PlayOnce(Clip::Win);
    output.PlayOnce(Clip::Win);
    output.StartLoop(Clip::TickTack);
    // Starting a loop that already runs must not add a sound: two Win one-shots and one ticking
    // make 3.
    output.StartLoop(Clip::TickTack);
    EXPECT_TRUE(output.IsLooping(Clip::TickTack));
    EXPECT_FALSE(output.IsLooping(Clip::Win));
    EXPECT_EQ(output.SoundingCount(), 3);

    output.StopLoop(Clip::TickTack);
    EXPECT_FALSE(output.IsLooping(Clip::TickTack));
    EXPECT_EQ(output.SoundingCount(), 2) << "stopping the ticking leaves the one-shots playing";
}

TEST(SdlAudioOutput, OpensAgainAfterAnEarlierOutputClosed)
{
    AudioDriver driver("dummy");
    {
        // This scope closes the first output while its loop still runs, so the second must open
        // anew and inherit no loop from it.
        SdlAudioOutput first;
        ASSERT_TRUE(first.IsOpen());
        first.StartLoop(Clip::TickTack);
    }
    SdlAudioOutput second;
    ASSERT_TRUE(second.IsOpen());
    EXPECT_FALSE(second.IsLooping(Clip::TickTack));
    second.PlayOnce(Clip::Drop);
    EXPECT_EQ(second.SoundingCount(), 1);
}

} // namespace
} // namespace quadlo::platform
