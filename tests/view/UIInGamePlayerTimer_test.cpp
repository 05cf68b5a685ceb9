/*
 * Checks the turn timers of both players and the background warning against a match's record.
 * Timers builds all three on one shared turn model and clock; a test typically sets a record with
 * hud.Match, fires GameStart and steps time, then reads the bars and whether the warning
 * animations play. A bar is the share of the turn that is left, and warnings run in its last 5 s.
 * Before a match starts, in its warm-up and without a time limit, the bar stays full and nothing
 * warns.
 */
#include "view/UIInGamePlayerTimer.h"

#include "engine/ui/Slider.h"
#include "tests/view/HudFixture.h"
#include "view/UIBGTimeWarning.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using match::model::PlayerSide;
using testing::Hud;

// Both players' timers and the background warning, as the match overlay carries them.
struct Timers {
    explicit Timers(Hud& hud) : hud(hud)
    {
        for (auto side : {PlayerSide::Local, PlayerSide::Other}) {
            engine::Node& node = hud.Box(side == PlayerSide::Local ? "LocalTimer" : "OtherTimer");
            auto& slider = node.AddComponent<engine::ui::Slider>();
            slider.SetInteractable(false);
            engine::Node& warning = node.AddChild("Warning");
            auto& anim = warning.AddComponent<engine::anim::Animation>();
            anim.AddClip(testing::Wobble("timer-warning", 0.5f, engine::anim::WrapMode::Loop));
            auto& timer = node.AddComponent<UIInGamePlayerTimer>();
            timer.PlayerType = side;
            timer.Slider = &slider;
            timer.TimeWarning = &anim;
            // The same 5 s as the background's below, so the two warnings start together.
            timer.TimeWarningTime = 5;
            timer.Init(hud.bus, hud.turn, hud.gameOver, hud.turns);
            (side == PlayerSide::Local ? local : other) = &timer;
        }
        engine::Node& background = hud.Box("Background");
        bgAnim = &background.AddComponent<engine::anim::Animation>();
        bgAnim->AddClip(testing::Wobble("bg-warning", 1.0f, engine::anim::WrapMode::Loop));
        bg = &background.AddComponent<UIBGTimeWarning>();
        bg->TimeWarning = bgAnim;
        bg->TimeWarningTime = 5;
        bg->Init(hud.bus, hud.turn, hud.gameOver, hud.turns, hud.sounds);
    }

    bool Warns(UIInGamePlayerTimer* timer) const { return timer->TimeWarning->IsPlaying(); }
    float Bar(UIInGamePlayerTimer* timer) const { return timer->Slider->Value(); }
    bool Background() const { return bgAnim->IsPlaying(); }

    Hud& hud;
    UIInGamePlayerTimer* local = nullptr;
    UIInGamePlayerTimer* other = nullptr;
    UIBGTimeWarning* bg = nullptr;
    engine::anim::Animation* bgAnim = nullptr;
};

TEST(UIInGamePlayerTimer, TheBarShowsTheTurnLeftForTheSideAtTurnOnly)
{
    Hud hud;
    Timers timers(hud);
    // The negative first value puts the match past its start, where a positive one gives a
    // warm-up, and an even number of moves puts the local player at turn. 20 s less 5 s leaves 15
    // s, so the bar reads 0.75.
    hud.Match(-1, 20, 2, 5); // the local player's turn, 5 of 20 s gone
    hud.Fire(core::GameStart{});
    hud.Frame();
    EXPECT_NEAR(timers.Bar(timers.local), 0.75f, 0.01f);
    EXPECT_EQ(timers.Bar(timers.other), 0.0f);
    hud.Run(9); // 6 s left
    EXPECT_NEAR(timers.Bar(timers.local), 0.3f, 0.01f);
    EXPECT_FALSE(timers.Warns(timers.local));
    hud.Run(5); // 1 s left
    EXPECT_NEAR(timers.Bar(timers.local), 0.05f, 0.01f);
    EXPECT_TRUE(timers.Warns(timers.local));
    EXPECT_FALSE(timers.Warns(timers.other));
}

TEST(UIInGamePlayerTimer, WarningsFollowTheTurnFromOnePlayerToTheOther)
{
    Hud hud;
    Timers timers(hud);
    hud.Match(-1, 20, 2, 17); // 3 s of the local turn left
    EXPECT_FALSE(timers.bg->GetNode().ActiveSelf()) << "hidden until the match starts";
    hud.Fire(core::GameStart{});
    hud.Frame();
    EXPECT_TRUE(timers.Warns(timers.local));
    EXPECT_TRUE(timers.Background());
    EXPECT_TRUE(hud.Ticking());

    hud.Match(-1, 20, 3, 0); // the local player moved: the opponent's full turn begins
    // Moved off its resting height by hand, so that the 0 read below can only come from the rewind
    // and not from a wobble that happened to pass through 0.
    timers.local->GetNode().FindChild("Warning")->SetLocalPosition({0, 7, 0});
    hud.Frame();
    EXPECT_FALSE(timers.Warns(timers.local));
    EXPECT_EQ(timers.local->GetNode().FindChild("Warning")->LocalPosition().y, 0.0f) << "rewound to its first frame";
    EXPECT_EQ(timers.Bar(timers.local), 0.0f);
    EXPECT_FALSE(timers.Background());
    EXPECT_FALSE(hud.Ticking());
    EXPECT_EQ(timers.bgAnim->GetNode().LocalPosition().y, 0.0f);

    hud.Run(14.5); // 5.5 s of the opponent's turn left
    EXPECT_FALSE(timers.Warns(timers.other));
    EXPECT_FALSE(timers.Background());
    // Goes from 5.5 s to 4.5 s left, across the limit of 5 s, so the warning starts within this
    // run.
    hud.Run(1);
    EXPECT_TRUE(timers.Warns(timers.other));
    EXPECT_FALSE(timers.Warns(timers.local));
    EXPECT_TRUE(timers.Background());
    EXPECT_TRUE(hud.Ticking());
    EXPECT_EQ(hud.audio.Requests().size(), 3u) << "started, stopped, started: one request each";
}

TEST(UIInGamePlayerTimer, TheWarmUpKeepsTheBarFullAndQuiet)
{
    Hud hud;
    Timers timers(hud);
    hud.Match(2.5);
    hud.Fire(core::GameStart{});
    // A value the timer does not show in a warm-up, so the 1.0 read next has to be written by it.
    timers.local->Slider->SetValue(0.3f);
    hud.Frame();
    EXPECT_EQ(timers.Bar(timers.local), 1.0f);
    // About 2 s of the 2.5 s warm-up have gone after this, so the turn has still not begun.
    hud.Run(2);
    EXPECT_EQ(timers.Bar(timers.local), 1.0f);
    EXPECT_FALSE(timers.Warns(timers.local));
    EXPECT_FALSE(timers.Background());
    EXPECT_FALSE(hud.Ticking());
}

TEST(UIInGamePlayerTimer, GameOverStopsEveryWarning)
{
    Hud hud;
    Timers timers(hud);
    // 2 s are left, within the warning time, so there is a warning for the end of the match to
    // stop.
    hud.Match(-1, 20, 2, 18);
    hud.Fire(core::GameStart{});
    hud.Frame();
    ASSERT_TRUE(timers.Warns(timers.local));
    ASSERT_TRUE(hud.Ticking());
    hud.gameOver.IsGameOver = true;
    hud.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOver));
    hud.Frame();
    EXPECT_FALSE(timers.Warns(timers.local));
    EXPECT_EQ(timers.Bar(timers.local), 0.0f);
    EXPECT_FALSE(timers.Background());
    EXPECT_FALSE(hud.Ticking());
}

TEST(UIInGamePlayerTimer, WithSoundOffTheBackgroundWarnsWithoutTicking)
{
    Hud hud;
    hud.store.SetSoundEnabled(false);
    Timers timers(hud);
    hud.Match(-1, 20, 2, 18);
    hud.Fire(core::GameStart{});
    hud.Frame();
    EXPECT_TRUE(timers.Background());
    // Neither a start nor a stop is requested, so the log stays empty.
    EXPECT_TRUE(hud.audio.Requests().empty());
}

TEST(UIInGamePlayerTimer, TheLastMatchsTimesDoNotRunBeforeTheNewMatchStarts)
{
    Hud hud;
    // The last match's turn times, long run out, in the next match's scene before its first record.
    hud.turn.MoveTime = hud.turns.GetTime() - 30;
    // Together a turn of 20 s that ended 10 s ago: counted as running, it would leave the bar at
    // 0, so the full bar shows that it is not counted.
    hud.turn.MoveEndTime = hud.turns.GetTime() - 10;
    Timers timers(hud);
    hud.Run(0.5);
    EXPECT_EQ(timers.Bar(timers.local), 1.0f);
    EXPECT_FALSE(timers.Warns(timers.local));
    // A new warm-up of 3 s replaces the old times, and 0.5 s later it is still running with 2.5 s
    // to go.
    hud.Match(3);
    hud.Fire(core::GameStart{});
    hud.Run(0.5);
    EXPECT_EQ(timers.Bar(timers.local), 1.0f) << "the warm-up of the new match";
    EXPECT_FALSE(timers.Warns(timers.local));
}

TEST(UIInGamePlayerTimer, ATurnWithoutTimeLimitNeverWarns)
{
    Hud hud;
    Timers timers(hud); // local play: no record, no timer
    hud.Fire(core::GameStart{});
    hud.Run(1);
    EXPECT_EQ(timers.Bar(timers.local), 1.0f);
    EXPECT_FALSE(timers.Warns(timers.local));
    EXPECT_FALSE(timers.Background());
    EXPECT_FALSE(hud.Ticking());
}

} // namespace
} // namespace quadlo::view
