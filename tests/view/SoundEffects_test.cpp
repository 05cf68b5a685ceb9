/*
 * Checks which audio requests the sound effects send, using an output that records them instead of
 * playing. A call on the effects goes through the sound setting in the store and, if sound is on,
 * reaches the output as a one-shot or as the start or stop of a loop. The tests mostly compare the
 * whole list of requests, so a surplus request fails as surely as a missing one. The ticking is
 * the one looping sound and has state that outlasts a call.
 */
#include "view/SoundEffects.h"

#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "core/LocalStoreController.h"
#include "platform/headless/SilentAudioOutput.h"
#include "tests/view/TempFolder.h"

namespace quadlo::view {
namespace {

using engine::Clip;
using platform::AudioRequest;
using AudioKind = platform::AudioRequest::Kind;

// The order of the members matters: the store needs the folder's path, and the effects use the
// store and the output. Members are destroyed in reverse, so the effects, which may still stop a
// loop as they go, end while the output exists.
class SoundEffectsTest : public ::testing::Test {
protected:
    fixtures::TempFolder _folder;
    core::LocalStoreController _store{_folder.Path()};
    platform::SilentAudioOutput _output;
    // Optional so that a test can end the effects early with reset() and look at the output
    // afterwards.
    std::optional<SoundEffects> _sounds{std::in_place, _store, _output};
};

TEST_F(SoundEffectsTest, EachEffectPlaysItsClipOnce)
{
    struct Case {
        const char* name;
        std::function<void(ISoundEffects&)> play;
        Clip clip;
    };
    const Case cases[] = {
        {"drop", [](auto& s) { s.PlayDropSound(); }, Clip::Drop},
        {"win", [](auto& s) { s.PlayWin(); }, Clip::Win},
        {"selection", [](auto& s) { s.PlaySelectionChange(); }, Clip::SelectionChange},
        {"toast", [](auto& s) { s.PlayToast(); }, Clip::Toast},
        {"alert", [](auto& s) { s.PlayAlert(); }, Clip::Alert},
        {"button", [](auto& s) { s.PlayButtonClick(); }, Clip::ButtonClick},
        {"any clip", [](auto& s) { s.Play(Clip::Toast); }, Clip::Toast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the list would still hold the requests of the earlier cases and the
        // comparison below would fail from the second case on.
        _output.ClearRequests();
        c.play(*_sounds);
        EXPECT_EQ(_output.Requests(), (std::deque<AudioRequest>{{AudioKind::PlayOnce, c.clip}}));
    }
}

TEST_F(SoundEffectsTest, QuickDropsOverlapInsteadOfCuttingEachOtherOff)
{
    // The ticking starts first, so the checks below can tell whether a one-shot disturbs a running
    // loop.
    _sounds->PlayTickTack(true);
    _sounds->PlayDropSound();
    _sounds->PlayDropSound();
    EXPECT_EQ(_output.PlayCount(Clip::Drop), 2);
    EXPECT_TRUE(_output.IsLooping(Clip::TickTack)) << "one-shots leave the ticking alone";
    for (const auto& request : _output.Requests()) {
        EXPECT_NE(request.kind, AudioKind::StopLoop);
    }
}

TEST_F(SoundEffectsTest, TickingStartsOnceAndStopsOnce)
{
    _sounds->PlayTickTack(true);
    _sounds->PlayTickTack(true);
    EXPECT_TRUE(_output.IsLooping(Clip::TickTack));
    _sounds->PlayTickTack(false);
    _sounds->PlayTickTack(false);
    EXPECT_FALSE(_output.IsLooping(Clip::TickTack));
    // Four calls, two requests: a start while ticking and a stop while silent send nothing.
    EXPECT_EQ(
        _output.Requests(),
        (std::deque<AudioRequest>{{AudioKind::StartLoop, Clip::TickTack}, {AudioKind::StopLoop, Clip::TickTack}}));
}

TEST_F(SoundEffectsTest, NothingPlaysWithSoundOffAndTheNextEffectPlaysOnceItIsOn)
{
    _store.SetSoundEnabled(false);
    _sounds->PlayDropSound();
    _sounds->PlayWin();
    _sounds->PlaySelectionChange();
    _sounds->PlayToast();
    _sounds->PlayAlert();
    _sounds->PlayButtonClick();
    _sounds->Play(Clip::Win);
    // A start asked for with sound off is not remembered either. After sound comes back, the list
    // holds the drop alone and no StartLoop.
    _sounds->PlayTickTack(true);
    EXPECT_TRUE(_output.Requests().empty());

    _store.SetSoundEnabled(true);
    _sounds->PlayDropSound();
    EXPECT_EQ(_output.Requests(), (std::deque<AudioRequest>{{AudioKind::PlayOnce, Clip::Drop}}));
}

TEST_F(SoundEffectsTest, SwitchingSoundOffSilencesARunningTicking)
{
    // Once sound is off, either request has to end the loop. A call that simply returned early
    // because sound is off would leave it running. The second round also shows that the ticking
    // can start again after being silenced this way.
    for (bool request : {true, false}) {
        SCOPED_TRACE(request ? "asked to start" : "asked to stop");
        _store.SetSoundEnabled(true);
        _sounds->PlayTickTack(true);
        ASSERT_TRUE(_output.IsLooping(Clip::TickTack));
        _store.SetSoundEnabled(false);
        _sounds->PlayTickTack(request);
        EXPECT_FALSE(_output.IsLooping(Clip::TickTack));
    }
}

TEST_F(SoundEffectsTest, TickingEndsWhenTheEffectsGoAwayWithTheirScene)
{
    _sounds->PlayTickTack(true);
    _sounds.reset();
    EXPECT_FALSE(_output.IsLooping(Clip::TickTack));

    _output.ClearRequests();
    // These effects never tick, so ending them must leave the list empty.
    _sounds.emplace(_store, _output);
    _sounds.reset();
    EXPECT_TRUE(_output.Requests().empty()) << "no stop without a ticking";
}

TEST_F(SoundEffectsTest, AuthoredClipsReplaceTheDefaults)
{
    SoundClips clips;
    clips.clip = Clip::ButtonClick;
    clips.clipTickTack = Clip::Alert;
    // A second set of effects on the same output. The fixture's own effects stay idle here, so
    // each recorded request comes from this one.
    SoundEffects sounds(_store, _output, clips);
    sounds.PlayDropSound();
    sounds.PlayTickTack(true);
    EXPECT_EQ(
        _output.Requests(),
        (std::deque<AudioRequest>{{AudioKind::PlayOnce, Clip::ButtonClick}, {AudioKind::StartLoop, Clip::Alert}}));
    sounds.PlayTickTack(false);
}

} // namespace
} // namespace quadlo::view
