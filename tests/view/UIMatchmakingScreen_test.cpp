/*
 * Follows the matchmaking screen from the search to the moment it asks for the next state, and
 * checks the random placeholders of UIBlurredPlayer on their own. The Waiting helper wires the
 * scene by hand, and its Opponent method writes the fee and start time into the shared match
 * record before it fires the profile change. The age of the match decides the path: a recent start
 * plays the second clip and moves on at its end, an older one moves on at once. Results are read
 * from the Hud's counters, such as stateNexts and the haptic pulses.
 */
#include "view/UIMatchmakingScreen.h"

#include "tests/view/HudFixture.h"
#include "ui/UITextIntScaler.h"
#include "view/StageDB.h"
#include "view/UIBlurredPlayer.h"
#include "view/UIMatchmakingAnimation.h"

#include <gtest/gtest.h>

#include <set>

namespace quadlo::view {
namespace {

using testing::Hud;
using testing::Second;

// The waiting screen as the matchmaking scene carries it: a searching loop of 1 s, then the
// opponent-found clip of 2 s that ends the screen.
struct Waiting {
    explicit Waiting(Hud& hud) : hud(hud)
    {
        engine::Node& root = hud.Box("Matchmaking");
        anim = &root.AddComponent<engine::anim::Animation>();
        anim->AddClip(testing::Wobble("matchmaking-step1", 1.0f, engine::anim::WrapMode::Loop));
        auto found = testing::Wobble("matchmaking-step2", 2.0f);
        // The event sits at the clip's full length of 2 s, so the screen moves on only once the
        // whole clip has played.
        found->AddEvent(2.0f, "OnAnimationEnd");
        anim->AddClip(found);
        anim->SetPlayAutomatically(true);
        back = &hud.Box("Back", &root);
        back->GetComponent<engine::ui::Element>()->Place({0, 1}, {100, -100}, {120, 120});
        back->AddComponent<engine::ui::Button>();
        // The scaler sits on the same node as the label it writes to, so hiding the scaler's node
        // hides the number too.
        auto counter = [&](const char* name) {
            auto& scaler = hud.Text(name, &root).GetNode().AddComponent<ui::UITextIntScaler>();
            scaler.Text = scaler.GetNode().GetComponent<engine::ui::Label>();
            return &scaler;
        };
        screen = &root.AddComponent<UIMatchmakingScreen>();
        screen->anim = anim;
        screen->BackButton = back;
        screen->Pot = counter("Pot");
        screen->Fees = {counter("FeeLocal"), counter("FeeOther")};
        root.AddComponent<UIMatchmakingAnimation>().screen = screen;
    }
    // Runs after the constructor has wired the screen's fields. Without a StageDB the screen is
    // given null, which suits the tests that don't look at the stakes during the search.
    void Init(const StageDB* stages = nullptr)
    {
        screen->Init(hud.bus, hud.time, hud.haptics, hud.matchMaking, hud.result, hud.clock, nullptr, stages);
    }
    // The opponent's profile arrives for a match that began `ago` seconds ago.
    void Opponent(double ago, std::int64_t fee = 150)
    {
        // The record must be filled before the event fires, because the screen reads it while
        // handling the event. StartTime is in nanoseconds on the Hud's clock: an `ago` of 4.5 puts
        // it 4.5 s before now.
        hud.result.Fee = fee;
        hud.result.StartTime = hud.clock.Nanoseconds() - static_cast<std::int64_t>(ago * Second);
        hud.Fire(core::ModelChange(core::ModelChange::Kind::OtherProfile));
    }
    bool BackShown() const { return back->ActiveSelf(); }

    Hud& hud;
    engine::anim::Animation* anim = nullptr;
    engine::Node* back = nullptr;
    UIMatchmakingScreen* screen = nullptr;
};

TEST(UIMatchmakingScreen, TheWayBackShowsAtOnceForAFriendAndAfterTenSecondsOtherwise)
{
    for (bool friendChallenge : {false, true}) {
        SCOPED_TRACE(friendChallenge);
        Hud hud;
        hud.matchMaking.FriendChallenge = friendChallenge;
        Waiting waiting(hud);
        waiting.Init();
        hud.Frame();
        EXPECT_EQ(waiting.BackShown(), friendChallenge);
        // One frame and 9.9 s stay just short of the ten-second wait; the 0.2 s that follow cross
        // it.
        hud.Run(9.9);
        EXPECT_EQ(waiting.BackShown(), friendChallenge);
        hud.Run(0.2);
        EXPECT_TRUE(waiting.BackShown());
        hud.Tap(*waiting.back);
        EXPECT_EQ(hud.commands, std::vector<core::StateCmd>{core::StateCmd::ExitMatchmaking});
    }
}

TEST(UIMatchmakingScreen, TheOpponentMovesTheStakesIntoThePotAndTheClipsEndMovesOn)
{
    Hud hud;
    Waiting waiting(hud);
    waiting.Init();
    hud.Run(1.5); // half way through a search loop
    waiting.Opponent(1);
    EXPECT_EQ(hud.hapticDevice.PulseCount(), 1);
    // Twice the fee of 150, set while the event is handled: no frame has run since.
    EXPECT_EQ(waiting.screen->Pot->ToValue, 300);
    EXPECT_EQ(waiting.screen->Fees[0]->Text->Text(), "150");
    EXPECT_EQ(waiting.screen->Fees[1]->Text->Text(), "150");
    EXPECT_TRUE(waiting.anim->IsPlaying("matchmaking-step1"));
    EXPECT_EQ(hud.stateNexts, 0);

    hud.Run(0.6); // the search loop ends its round
    EXPECT_FALSE(waiting.anim->IsPlaying("matchmaking-step1"));
    EXPECT_TRUE(waiting.anim->IsPlaying("matchmaking-step2"));
    // The clip began when the loop ended at 2.0 s, about 0.1 s ago. Another 1.8 s bring it to
    // about 1.9 s, short of its end event, and the 0.3 s after that pass it.
    hud.Run(1.8);
    EXPECT_EQ(hud.stateNexts, 0);
    hud.Run(0.3);
    EXPECT_EQ(hud.stateNexts, 1) << "at the end of the opponent-found clip";
    // Longer than the ten-second wait, so a timer that was still running would show the button
    // here.
    hud.Run(12);
    EXPECT_FALSE(waiting.BackShown()) << "the way back never returns once the opponent is there";
    EXPECT_EQ(hud.stateNexts, 1);
}

TEST(UIMatchmakingScreen, WhileSearchingTheStakesShowTheStagesFeeAndThePotWaitsForThem)
{
    const StageDB stages = StageDB::Load();
    const Stage& stage = stages.Stages().at(3);
    // A zero stake would be displayed as 00, and the placeholder check below could not tell the
    // two apart.
    ASSERT_GT(stage.Fee, 0);
    Hud hud;
    // The model holds the stage's own id, not its index in the list.
    hud.matchMaking.CurrentStage = stage.stageId;
    Waiting waiting(hud);
    waiting.Init(&stages);
    hud.Run(0.5);
    for (const auto* fee : waiting.screen->Fees) {
        EXPECT_EQ(fee->FromValue, stage.Fee);
        EXPECT_NE(fee->Text->Text(), "00") << "the stake, not a placeholder";
    }
    EXPECT_FALSE(waiting.screen->Pot->GetNode().ActiveSelf()) << "nothing in the pot yet";

    waiting.Opponent(1, stage.Fee);
    EXPECT_TRUE(waiting.screen->Pot->GetNode().ActiveSelf()) << "the stakes fly into it";
    EXPECT_EQ(waiting.screen->Pot->ToValue, 2 * stage.Fee);
}

TEST(UIMatchmakingScreen, AMatchThatBeganLongerAgoMovesOnWithoutTheClip)
{
    Hud hud;
    hud.matchMaking.FriendChallenge = true;
    Waiting waiting(hud);
    waiting.Init();
    hud.Frame();
    // A match that began 1 s ago still gets the clip; at 4.5 s the screen moves on inside the
    // event itself, before another frame runs.
    waiting.Opponent(4.5);
    EXPECT_EQ(hud.stateNexts, 1);
    EXPECT_FALSE(waiting.BackShown());
    // Time enough for the rest of the search loop and the whole 2 s clip, so a clip started late
    // or a second move would be noticed.
    hud.Run(3);
    EXPECT_FALSE(waiting.anim->IsPlaying("matchmaking-step2"));
    EXPECT_EQ(hud.stateNexts, 1);
}

TEST(UIMatchmakingScreen, AnotherOpponentProfileDoesNotMoveOnTwice)
{
    Hud hud;
    Waiting waiting(hud);
    waiting.Init();
    hud.Frame();
    waiting.Opponent(10);
    // The repeated event must be ignored as a whole: neither the state nor the haptic pulse may
    // count twice.
    waiting.Opponent(10);
    EXPECT_EQ(hud.stateNexts, 1);
    EXPECT_EQ(hud.hapticDevice.PulseCount(), 1);
}

TEST(UIBlurredPlayer, EachNewWaitShowsAnotherRandomPlaceholder)
{
    Hud hud;
    engine::Node& node = hud.Box("Blurred");
    auto& placeholder = node.AddComponent<UIBlurredPlayer>();
    placeholder.Flag = node.GetComponent<engine::ui::Image>();
    placeholder.Name = hud.Box("Name", &node).GetComponent<engine::ui::Image>();
    placeholder.Flags = {{"blur/flag-1"}, {"blur/flag-2"}, {"blur/flag-3"}};
    placeholder.Names = {{"blur/name-1"}, {"blur/name-2"}};
    placeholder.Flag->SetPicture({"blur/authored"});
    placeholder.Init(hud.random);
    hud.Frame();
    EXPECT_EQ(placeholder.Flag->Picture().name, "blur/authored") << "the first wait shows the authored one";

    std::set<std::string> flags;
    std::set<std::string> names;
    // Twenty waits give three flags and two names ample chance to turn up. Comparing whole sets
    // demands each picture at least once, and that the authored flag, which is not in the list,
    // does not come back.
    for (int i = 0; i < 20; ++i) {
        // Switching the node off and on again makes a new wait, with a frame run after each
        // change.
        node.SetActive(false);
        hud.Frame();
        node.SetActive(true);
        hud.Frame();
        flags.insert(placeholder.Flag->Picture().name);
        names.insert(placeholder.Name->Picture().name);
    }
    EXPECT_EQ(flags, (std::set<std::string>{"blur/flag-1", "blur/flag-2", "blur/flag-3"}));
    EXPECT_EQ(names, (std::set<std::string>{"blur/name-1", "blur/name-2"}));
}

} // namespace
} // namespace quadlo::view
