/*
 * Runs keyframe clips and their events against a small node tree and checks the poses and the
 * event log after each step. The Clip tests sample a clip straight onto a node; the AnimationTest
 * ones go through the Animation player, which moves the child Coin and hands events to a Handlers
 * component on the same node. The tests move time by hand with Advance, in seconds. The first
 * Advance after a fresh Play shows the first frame and drops its time, so many tests call
 * Advance(0) before the step they measure.
 */
#include "engine/anim/Animation.h"

#include "engine/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quadlo::engine::anim {
namespace {

using Log = std::vector<std::string>;

// Receives the events of the animation on its node, logs "handler@time" and runs an action
// the test gave for that handler.
struct Handlers : ClonableComponent<Handlers>, IAnimationEventHandler {
    Handlers(Log& log, std::vector<std::string> names) : log(&log), names(std::move(names)) {}
    // Returns false for a name it was not given, which leaves the event unhandled. The entry is
    // logged before the action runs, so it is there even when the action stops or replaces the
    // clip.
    bool HandleAnimationEvent(const AnimationEvent& event) override
    {
        if (std::find(names.begin(), names.end(), event.handler) == names.end())
            return false;
        // Four characters keep two decimals of a time below ten: 0.5 becomes 0.500000, then 0.50.
        log->push_back(std::string(event.handler) + "@" + std::to_string(event.time).substr(0, 4));
        if (auto action = actions.find(std::string(event.handler)); action != actions.end())
            action->second(event);
        return true;
    }
    // Not owned; the log must outlive this component.
    Log* log;
    std::vector<std::string> names;
    std::map<std::string, std::function<void(const AnimationEvent&)>> actions;
};

// A node with a child "Coin" that clips move along x, and an event receiver.
class AnimationTest : public ::testing::Test {
protected:
    // The coin moves 10 units per second of clip time whatever the length, so an expected x is ten
    // times the clip time: 0.7 s gives 7.
    std::shared_ptr<Clip> Slide(const std::string& name, float length, WrapMode wrap = WrapMode::Once)
    {
        auto clip = std::make_shared<Clip>(name);
        clip->Position("Coin", {{0.0f, {0, 0, 0}}, {length, {length * 10, 0, 0}}});
        clip->SetWrap(wrap);
        return clip;
    }
    float CoinX() const { return coin.LocalPosition().x; }
    // Empties the log as it returns it, so each check sees just the events since the previous
    // call.
    Log Take()
    {
        Log out;
        out.swap(log);
        return out;
    }

    // Declared before root, so it exists when Handlers takes its address and is destroyed after
    // the nodes.
    Log log;
    Node root{"Screen"};
    Node& coin = root.AddChild("Coin");
    Animation& anim = root.AddComponent<Animation>();
    Handlers& handlers =
        root.AddComponent<Handlers>(log, std::vector<std::string>{"A", "B", "C", "D", "Freeze", "End"});
};

TEST(Clip, SamplesTracksByInterpolation)
{
    struct Case {
        Interpolation interpolation;
        float time;
        float x;
    };
    // Times outside the keys hold the nearest key: -1 gives 0 and 3 gives 20. Step keeps the
    // earlier key until the next one is reached. Smooth eases by 3t^2 - 2t^3: at 0.25 that is
    // 0.1875 - 0.03125 = 0.15625, so x is 1.5625.
    const Case cases[] = {
        {Interpolation::Linear, -1.0f, 0.0f},    {Interpolation::Linear, 0.5f, 5.0f},
        {Interpolation::Linear, 1.5f, 15.0f},    {Interpolation::Linear, 3.0f, 20.0f},
        {Interpolation::Step, 0.99f, 0.0f},      {Interpolation::Step, 1.0f, 10.0f},
        {Interpolation::Smooth, 0.25f, 1.5625f}, {Interpolation::Smooth, 0.5f, 5.0f},
    };
    for (const Case& c : cases) {
        Node root("Root");
        Clip clip("Move");
        // The keys are given out of order and must still be sampled by time. The empty path means
        // the sampled node itself.
        clip.Position("", {{1.0f, {10, 0, 0}}, {0.0f, {0, 0, 0}}, {2.0f, {20, 0, 0}}}, c.interpolation);
        clip.Sample(root, c.time);
        EXPECT_NEAR(root.LocalPosition().x, c.x, 1e-4f) << "interpolation " << int(c.interpolation) << " at " << c.time;
    }
}

TEST(Clip, DrivesScaleRotationVisibilityAndNamedValues)
{
    struct Counter : ClonableComponent<Counter>, IAnimatable {
        bool SetAnimatedValue(std::string_view property, float value) override
        {
            if (property != "Position")
                return false;
            position = value;
            return true;
        }
        // Outside the track's range of 0 to 1, so a value that was never written shows.
        float position = -1;
    };
    Node root("Root");
    Node& label = root.AddChild("Pot");
    Counter& counter = label.AddComponent<Counter>();
    Clip clip("Show");
    clip.Scale("", {{0.0f, {0, 0, 0}}, {1.0f, {2, 2, 2}}})
        .Rotation("", {{0.0f, {0, 0, 0}}, {1.0f, {0, 180, 0}}})
        .Active("Pot", {{0.0f, {0, 0, 0}}, {0.5f, {1, 0, 0}}})
        .Value("Pot", "Position", {{0.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}})
        .Position("Gone", {{0.0f, {5, 5, 5}}}); // a node that is not there: skipped
    clip.Sample(root, 0.25f);
    EXPECT_FALSE(label.ActiveSelf());
    // Halfway, the scale from 0 to 2 gives 1, the yaw from 0 to 180 gives 90 and the named value
    // gives 0.5.
    clip.Sample(root, 0.5f);
    EXPECT_EQ(root.LocalScale(), glm::vec3(1.0f));
    EXPECT_TRUE(label.ActiveSelf());
    EXPECT_FLOAT_EQ(counter.position, 0.5f);
    // A 90 degree yaw turns the forward axis (0, 0, 1) to (1, 0, 0).
    const glm::vec3 forward = root.LocalRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
}

TEST(Clip, MapsPlayTimeToClipTimeByWrapMode)
{
    struct Case {
        WrapMode wrap;
        double playTime;
        float clipTime;
    };
    // For a clip of 2 s, Loop takes 2.5 to 0.5, but exactly 4.0 counts as the end of the second
    // cycle and gives 2.0, not 0. PingPong runs back after 2.0, so 2.5 gives 1.5 and 4.0 is at the
    // start again.
    const Case cases[] = {
        {WrapMode::Once, 0.5, 0.5f},     {WrapMode::Once, 3.0, 2.0f},     {WrapMode::ClampForever, 9.0, 2.0f},
        {WrapMode::Loop, 2.5, 0.5f},     {WrapMode::Loop, 4.0, 2.0f},     {WrapMode::PingPong, 1.5, 1.5f},
        {WrapMode::PingPong, 2.5, 1.5f}, {WrapMode::PingPong, 4.0, 0.0f}, {WrapMode::PingPong, 2.0, 2.0f},
    };
    for (const Case& c : cases) {
        Clip clip("Two seconds");
        clip.SetLength(2.0f);
        clip.SetWrap(c.wrap);
        EXPECT_FLOAT_EQ(clip.LocalTime(c.playTime), c.clipTime) << "wrap " << int(c.wrap) << " at " << c.playTime;
    }
}

TEST_F(AnimationTest, AClipStartsAtItsFirstFrameAndThenMovesWithFrameTimeAndSpeed)
{
    anim.AddClip(Slide("Fly", 1.0f));
    // A place off the track, so x = 0 below proves that the first frame was written.
    coin.SetLocalPosition({7, 0, 0});
    ASSERT_TRUE(anim.Play("Fly"));
    anim.Advance(0.5); // the frame it was started in: first frame, no movement
    EXPECT_FLOAT_EQ(CoinX(), 0.0f);
    anim.Advance(0.25);
    EXPECT_FLOAT_EQ(CoinX(), 2.5f);
    anim.State("Fly")->SetSpeed(2.0f);
    // At speed 2 the 0.25 s count as 0.5, which brings the clip from 0.25 to 0.75.
    anim.Advance(0.25);
    EXPECT_FLOAT_EQ(CoinX(), 7.5f);
    anim.Advance(1.0); // ends: the last frame stays shown
    EXPECT_FLOAT_EQ(CoinX(), 10.0f);
    EXPECT_FALSE(anim.IsPlaying("Fly"));
    EXPECT_FALSE(anim.Play("Missing"));
    EXPECT_THROW(anim.State("Fly")->SetSpeed(-1.0f), std::invalid_argument);
}

TEST_F(AnimationTest, AFrameThatStepsOverSeveralEventsRunsThemAllInOrder)
{
    auto clip = Slide("Flight", 1.0f);
    // Added out of time order on purpose; B and C share 0.5 and must run in the order they were
    // added.
    clip->AddEvent(0.9f, "D").AddEvent(0.5f, "B").AddEvent(0.0f, "A").AddEvent(0.5f, "C").AddEvent(1.0f, "End");
    anim.AddClip(clip);
    anim.Play("Flight");
    anim.Advance(0.1);
    EXPECT_EQ(Take(), (Log{"A@0.00"}));
    anim.Advance(0.6);
    EXPECT_EQ(Take(), (Log{"B@0.50", "C@0.50"}));
    // From 0.6 the step would reach 1.1, but the clip ends at 1.0. The event at the very end still
    // runs, and the next Advance does not repeat it.
    anim.Advance(0.5);
    EXPECT_EQ(Take(), (Log{"D@0.90", "End@1.00"}));
    anim.Advance(0.5);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(AnimationTest, LoopsRunTheirEventsOncePerCycleAndPingPongsBackwardsInReverse)
{
    auto loop = Slide("Loop", 1.0f, WrapMode::Loop);
    loop->AddEvent(0.5f, "A");
    anim.AddClip(loop);
    anim.Play("Loop");
    anim.Advance(0);
    // 2.6 s pass the event at 0.5, 1.5 and 2.5, and leave the clip 0.6 into its third cycle.
    anim.Advance(2.6);
    EXPECT_EQ(Take(), (Log{"A@0.50", "A@0.50", "A@0.50"}));
    EXPECT_NEAR(CoinX(), 6.0f, 1e-4f);

    auto ping = Slide("Ping", 1.0f, WrapMode::PingPong);
    ping->AddEvent(0.25f, "A").AddEvent(0.75f, "B").AddEvent(1.0f, "End");
    anim.AddClip(ping);
    // Loop is on the same layer and stops here, so its events do not mix into the log.
    anim.Play("Ping");
    anim.Advance(0);
    // One second out and one back: the events at 0.25 and 0.75 run in both directions, the one at
    // the turning point once.
    anim.Advance(2.0);
    EXPECT_EQ(Take(), (Log{"A@0.25", "B@0.75", "End@1.00", "B@0.75", "A@0.25"}));
    EXPECT_NEAR(CoinX(), 0.0f, 1e-4f);
}

TEST_F(AnimationTest, AHandlerThatFreezesTheClipStopsItAtTheEvent)
{
    auto clip = Slide("Steps", 2.0f);
    clip->AddEvent(0.5f, "Freeze").AddEvent(0.6f, "B");
    anim.AddClip(clip);
    handlers.actions["Freeze"] = [](const AnimationEvent& e) { e.animation->State(e.clipName)->SetSpeed(0.0f); };
    anim.Play("Steps");
    anim.Advance(0);
    // The step would reach 0.8, but the handler sets the speed to 0 at 0.5. The remaining 0.3 s
    // must be dropped, so B at 0.6 does not run.
    anim.Advance(0.8);
    EXPECT_EQ(Take(), (Log{"Freeze@0.50"}));
    EXPECT_DOUBLE_EQ(anim.State("Steps")->Time(), 0.5);
    EXPECT_FLOAT_EQ(CoinX(), 5.0f);
    anim.Advance(1.0);
    EXPECT_EQ(Take(), Log{});
    // Playing a clip that plays keeps its time: the frozen step goes on from the event.
    anim.State("Steps")->SetSpeed(1.0f);
    anim.Play("Steps");
    // No first frame is held here, as the clip never stopped: 0.5 + 0.2 = 0.7 passes B, and Freeze
    // does not run again.
    anim.Advance(0.2);
    EXPECT_EQ(Take(), (Log{"B@0.60"}));
    EXPECT_FLOAT_EQ(CoinX(), 7.0f);
}

TEST_F(AnimationTest, AQueuedClipStartsWhenTheLoopEndsItsCycleAndTakesTheRestOfTheFrame)
{
    anim.AddClip(Slide("Wait", 1.0f, WrapMode::Loop));
    auto next = std::make_shared<Clip>("Next");
    // Starts at x = 100, far from the loop's 0 to 10, so the coin's place tells which clip drives
    // it.
    next->Position("Coin", {{0.0f, {100, 0, 0}}, {0.5f, {105, 0, 0}}});
    next->AddEvent(0.0f, "A").AddEvent(0.5f, "End");
    anim.AddClip(next);
    anim.Play("Wait");
    anim.Advance(0);
    anim.Advance(1.4);
    ASSERT_NE(anim.PlayQueued("Next"), nullptr);
    anim.Advance(0.4); // the loop stands at 1.8 of its second cycle; Next waits
    EXPECT_EQ(Take(), Log{});
    EXPECT_NEAR(CoinX(), 8.0f, 1e-4f);
    // A queued clip counts as playing while it still waits.
    EXPECT_TRUE(anim.IsPlaying("Next"));
    anim.Advance(0.4); // the loop ends at 2.0, Next runs the remaining 0.2 s
    EXPECT_EQ(Take(), (Log{"A@0.00"}));
    EXPECT_FALSE(anim.IsPlaying("Wait"));
    EXPECT_NEAR(CoinX(), 102.0f, 1e-4f);
    anim.Advance(0.3);
    EXPECT_EQ(Take(), (Log{"End@0.50"}));
    EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(AnimationTest, QueuedClipsChainWithinOneFrame)
{
    auto first = Slide("First", 0.2f);
    first->AddEvent(0.2f, "A");
    auto second = Slide("Second", 0.2f);
    second->AddEvent(0.2f, "B");
    anim.AddClip(first);
    anim.AddClip(second);
    anim.Play("First");
    anim.PlayQueued("Second");
    // First is queued again while it plays; this must give it a second run after Second.
    anim.PlayQueued("First");
    anim.Advance(0);
    // 0.2 s for First, 0.2 s for Second and the last 0.1 s for First again, all in one call.
    anim.Advance(0.5);
    EXPECT_EQ(Take(), (Log{"A@0.20", "B@0.20"}));
    EXPECT_NEAR(CoinX(), 1.0f, 1e-4f); // the second First, 0.1 s in
    anim.Advance(0.2);
    EXPECT_EQ(Take(), (Log{"A@0.20"}));
}

TEST_F(AnimationTest, AHigherLayerOverridesAndPlayStopsOnlyItsOwnLayerUnlessAsked)
{
    anim.AddClip(Slide("Base", 1.0f, WrapMode::Loop));
    auto lift = std::make_shared<Clip>("Lift");
    lift->Position("Coin", {{0.0f, {0, 50, 0}}, {1.0f, {0, 60, 0}}}).SetWrap(WrapMode::Loop);
    anim.AddClip(lift);
    anim.State("Lift")->SetLayer(1);
    auto other = Slide("Other", 1.0f, WrapMode::Loop);
    anim.AddClip(other);
    anim.Play("Base");
    anim.Play("Lift");
    anim.Advance(0);
    anim.Advance(0.5);
    // Lift, on layer 1, replaces the whole position: y is halfway from 50 to 60, and x is 0
    // instead of the 5 that Base gives.
    EXPECT_EQ(coin.LocalPosition(), glm::vec3(0, 55, 0));
    EXPECT_TRUE(anim.IsPlaying("Base"));
    anim.Play("Other");
    EXPECT_FALSE(anim.IsPlaying("Base"));
    EXPECT_TRUE(anim.IsPlaying("Lift"));
    anim.Play("Base", PlayMode::StopAll);
    EXPECT_FALSE(anim.IsPlaying("Lift"));
    EXPECT_FALSE(anim.IsPlaying("Other"));
}

TEST_F(AnimationTest, RewindSampleStopShowsTheFirstFrameAndStops)
{
    anim.AddClip(Slide("Warn", 1.0f, WrapMode::Loop));
    anim.Play("Warn");
    anim.Advance(0);
    anim.Advance(0.7);
    EXPECT_NEAR(CoinX(), 7.0f, 1e-4f);
    // Sample puts the pose of the rewound time on the node while the clip still plays; Stop then
    // leaves that pose alone.
    anim.Rewind("Warn");
    anim.Sample();
    anim.Stop("Warn");
    EXPECT_FLOAT_EQ(CoinX(), 0.0f);
    EXPECT_FALSE(anim.IsPlaying());
    anim.Advance(0.5);
    EXPECT_FLOAT_EQ(CoinX(), 0.0f);
}

TEST_F(AnimationTest, AHandlerThatRewindsAndStopsAtTheEndKeepsTheFirstFrame)
{
    auto clip = Slide("Close", 1.0f);
    clip->AddEvent(1.0f, "End");
    anim.AddClip(clip);
    handlers.actions["End"] = [](const AnimationEvent& e) {
        e.animation->Rewind();
        e.animation->Sample();
        e.animation->Stop();
    };
    anim.Play("Close");
    anim.Advance(0);
    // The step goes past the end, and the handler runs inside it. The player must not write the
    // last frame, x = 10, over the pose the handler sampled.
    anim.Advance(2.0);
    EXPECT_EQ(Take(), (Log{"End@1.00"}));
    EXPECT_FLOAT_EQ(CoinX(), 0.0f);
}

TEST_F(AnimationTest, AHandlerMayReplaceTheClipWhoseEventRuns)
{
    auto clip = Slide("Swap", 1.0f);
    clip->AddEvent(0.5f, "A").AddEvent(0.7f, "B");
    anim.AddClip(clip);
    clip.reset(); // the player holds the only reference
    // Adding under the same name drops the clip whose events are being run, so the player has to
    // keep the old one alive until it is done with it. B belongs to the old clip and must not run.
    handlers.actions["A"] = [this](const AnimationEvent&) { anim.AddClip(Slide("Swap", 2.0f)); };
    anim.Play("Swap");
    anim.Advance(0);
    anim.Advance(1.0);
    EXPECT_EQ(Take(), (Log{"A@0.50"}));
    EXPECT_FALSE(anim.IsPlaying("Swap")); // replacing a clip stops it
    EXPECT_FLOAT_EQ(anim.State("Swap")->Length(), 2.0f);
}

TEST_F(AnimationTest, AnEventWithoutAHandlerIsAnAuthoringError)
{
    auto clip = Slide("Typo", 1.0f);
    // Handlers was not given this name and returns false, so Advance throws when it passes 0.5.
    clip->AddEvent(0.5f, "OnAnimationEnt");
    anim.AddClip(clip);
    anim.Play("Typo");
    anim.Advance(0);
    EXPECT_THROW(anim.Advance(1.0), std::logic_error);
}

TEST_F(AnimationTest, ACopyHasTheClipsButPlaysNothing)
{
    anim.AddClip(Slide("Fly", 1.0f));
    anim.SetPlayAutomatically(true);
    anim.Play("Fly");
    std::unique_ptr<Node> copy = root.Clone();
    auto* copied = copy->GetComponent<Animation>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->ClipNames(), (std::vector<std::string>{"Fly"}));
    EXPECT_FALSE(copied->IsPlaying());
    // Called by hand on the copy. That Fly starts shows that the automatic play setting was copied
    // along with the clip.
    copied->Start();
    EXPECT_TRUE(copied->IsPlaying("Fly"));
}

} // namespace
} // namespace quadlo::engine::anim
