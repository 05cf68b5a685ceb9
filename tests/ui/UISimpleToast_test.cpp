/*
 * Raises a UISimpleToast by firing challenge events on the signal bus and follows how long it
 * stays, what it plays and what ends it. The fixture's toast listens for the Sent kind and shows
 * for 1 second. Time passes through the fixture's frames, and the checks fall shortly before and
 * after the expected end.
 */
#include "ui/UISimpleToast.h"

#include "engine/ui/Button.h"
#include "tests/ui/ScreenFixture.h"

#include <gtest/gtest.h>

namespace quadlo::ui {
namespace {

using engine::Task;

// A toast on a box with a Button, which makes it something to tap. Kind and TimeShow are set
// before Init connects it to the bus, the sounds and the clock.
struct SentToast : testing::ScreenFixture {
    SentToast()
    {
        engine::Node& node = Box(canvas, "Sent", {540, 1600}, {900, 160});
        node.AddComponent<engine::ui::Button>();
        toast = &node.AddComponent<UISimpleToast>();
        toast->Kind = core::UIChallengeType::Sent;
        toast->TimeShow = 1.0f;
        toast->Init(bus, sounds, loop.GetTime());
    }

    testing::CountingSounds sounds;
    UISimpleToast* toast = nullptr;
};

TEST(UISimpleToast, ShowsWithItsSoundForALittleOverItsTimeAndOnlyForItsKind)
{
    SentToast t;
    t.ui.Run([&]() -> Task {
        co_await t.ui.Frames(1);
        EXPECT_FALSE(t.ui.IsShown("Sent"));
        t.bus.Fire(core::UIChallengeEvent::CreateRejected("Rival"));
        co_await t.ui.Frames(1);
        EXPECT_FALSE(t.ui.IsShown("Sent")) << "a rejection is another toast's";

        t.bus.Fire(core::UIChallengeEvent::CreateSent());
        // Counted with no frame in between: the sound is played while Fire is still running.
        EXPECT_EQ(t.sounds.toasts, 1);
        // The checks enclose the 1 s: still shown at 0.95 s, gone at 1.05 s.
        co_await t.ui.Seconds(0.95);
        EXPECT_TRUE(t.ui.IsShown("Sent"));
        co_await t.ui.Seconds(0.1);
        EXPECT_FALSE(t.ui.IsShown("Sent"));
    });
}

TEST(UISimpleToast, RaisedAgainWhileShownItStaysPlaysAgainAndRunsAFullTimeFromTheSecondEvent)
{
    SentToast t;
    t.ui.Run([&]() -> Task {
        co_await t.ui.Frames(1);
        t.bus.Fire(core::UIChallengeEvent::CreateSent());
        co_await t.ui.Seconds(0.7);
        t.bus.Fire(core::UIChallengeEvent::CreateSent());
        EXPECT_EQ(t.sounds.toasts, 2);
        co_await t.ui.Seconds(0.7);
        EXPECT_TRUE(t.ui.IsShown("Sent")) << "1.4 s after the first event, 0.7 s after the second";
        // Now 1.1 s after the second event, so the restarted time has run out as well.
        co_await t.ui.Seconds(0.4);
        EXPECT_FALSE(t.ui.IsShown("Sent"));
    });
}

TEST(UISimpleToast, ATapHidesItAtOnce)
{
    SentToast t;
    t.ui.Run([&]() -> Task {
        co_await t.ui.Frames(1);
        t.bus.Fire(core::UIChallengeEvent::CreateSent());
        co_await t.ui.Frames(1);
        co_await t.ui.Tap("Sent");
        // About a frame after the event, far short of 1 s, so the tap and not the time has hidden
        // it.
        EXPECT_FALSE(t.ui.IsShown("Sent"));
    });
}

} // namespace
} // namespace quadlo::ui
