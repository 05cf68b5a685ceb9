/*
 * Checks the audio output that records requests instead of playing them: loop state follows starts
 * and stops, the request queue keeps the latest entries, and play counts cover the whole run.
 */
#include "platform/headless/SilentAudioOutput.h"

#include <gtest/gtest.h>

namespace quadlo::platform {
namespace {

using engine::Clip;
using Kind = AudioRequest::Kind;

TEST(SilentAudioOutput, RecordsRequestsAndTracksLoops)
{
    SilentAudioOutput output;
    output.StartLoop(Clip::TickTack);
    output.PlayOnce(Clip::Drop);
    EXPECT_TRUE(output.IsLooping(Clip::TickTack));
    EXPECT_FALSE(output.IsLooping(Clip::Drop));
    output.StopLoop(Clip::TickTack);
    EXPECT_FALSE(output.IsLooping(Clip::TickTack));
    EXPECT_EQ(output.Requests(),
              (std::deque<AudioRequest>{
                  {Kind::StartLoop, Clip::TickTack}, {Kind::PlayOnce, Clip::Drop}, {Kind::StopLoop, Clip::TickTack}}));
}

TEST(SilentAudioOutput, ALongRunKeepsTheLatestRequestsAndCountsAll)
{
    SilentAudioOutput output;
    // RequestLimit + 10 Drops and one Win exceed the queue by 11, so the oldest entries are gone
    // from Requests() while PlayCount still includes them.
    const int plays = static_cast<int>(SilentAudioOutput::RequestLimit) + 10;
    for (int i = 0; i < plays; ++i) {
        output.PlayOnce(Clip::Drop);
    }
    output.PlayOnce(Clip::Win);
    EXPECT_EQ(output.Requests().size(), SilentAudioOutput::RequestLimit);
    EXPECT_EQ(output.Requests().back(), (AudioRequest{Kind::PlayOnce, Clip::Win}));
    EXPECT_EQ(output.PlayCount(Clip::Drop), plays);
    EXPECT_EQ(output.PlayCount(Clip::Win), 1);
}

} // namespace
} // namespace quadlo::platform
