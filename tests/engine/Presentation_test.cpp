/*
 * Runs a main loop on a scripted platform and checks what a Presentation adds to it: screen data
 * for canvases and cameras, input for the UI and the keys, and the steps of animations, tweens and
 * particles. Events pushed into `pending` are handed over during the next RunFrame, and the clock
 * moves 0.1 s at the end of each frame. Components write what they notice into a shared log
 * together with the frame number, so the tests can check order and timing at once. The input tests
 * run one frame before pushing anything, because the hooks must have joined the loop first.
 */
#include "engine/render/Presentation.h"

#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ScaleTween.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quadlo::engine::render {
namespace {

using Log = std::vector<std::string>;

// A phone-shaped window of 540 x 960 with a 60-pixel notch at the top and a 30-pixel bar at
// the bottom; the test pushes its input and moves its clock.
class PhonePlatform : public IPlatform {
public:
    DeviceInfo Device() const override
    {
        // The safe area is measured from the top: it starts below the 60-pixel notch and is 960 -
        // 60 - 30 = 870 high.
        return {.platform = "Test",
                .model = "phone",
                .screenWidth = 540,
                .screenHeight = 960,
                .safeArea = {0, 60, 540, 870}};
    }
    double Seconds() override { return seconds; }
    void PollEvents(std::vector<PlatformEvent>& out) override
    {
        // Appends to `out` without clearing it, and empties `pending` so that each event is
        // delivered once.
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
    }
    void SetTargetFrameRate(int) override {}
    int TargetFrameRate() const override { return 60; }
    // The clock stands still within a frame, which makes every time step exactly one EndFrame
    // long.
    void EndFrame() override { seconds += 0.1; }

    double seconds = 0;
    std::vector<PlatformEvent> pending;
};

struct Taps : ClonableComponent<Taps>, ui::IPointerDownHandler, ui::IPointerClickHandler {
    Taps(Log& log, const Time& time) : log(&log), time(&time) {}
    void OnPointerDown(ui::PointerEvent& e) override { log->push_back("down at " + Where(e)); }
    void OnPointerClick(ui::PointerEvent& e) override { log->push_back("click at " + Where(e)); }
    std::string Where(const ui::PointerEvent& e) const
    {
        // The cast drops fractions of a pixel, and the frame number shows in which frame the event
        // reached the handler.
        return std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)) + " frame " +
            std::to_string(time->FrameCount());
    }
    Log* log;
    const Time* time;
};

// Reads the keys in its update, as the game's key controls do.
struct KeyReader : ClonableComponent<KeyReader> {
    KeyReader(Log& log, ui::Keyboard& keys) : log(&log), keys(&keys) {}
    void Update(const Time& time) override
    {
        // IsHeld reports in each frame while the key is down, WentDown only in the frame of the
        // press.
        if (keys->IsHeld(ui::Key::Left))
            log->push_back("left held in frame " + std::to_string(time.FrameCount()));
        if (keys->WentDown(ui::Key::Down))
            log->push_back("drop in frame " + std::to_string(time.FrameCount()));
    }
    Log* log;
    ui::Keyboard* keys;
};

class PresentationTest : public ::testing::Test {
protected:
    PresentationTest()
    {
        loop.SetScene(&scene);
        Node& canvasNode = scene.Root().AddChild("HUD");
        canvas = &canvasNode.AddComponent<ui::Canvas>();
        Node& area = canvasNode.AddChild("Touch");
        // Fills the canvas, so the tests can press anywhere on the screen and reach the Taps
        // component.
        area.AddComponent<ui::Element>().Stretch();
        area.AddComponent<ui::Image>();
        area.AddComponent<Taps>(log, loop.GetTime());
        camera = &scene.Root().AddChild("Main Camera").AddComponent<Camera>();
    }
    void Push(PlatformEvent event) { platform.pending.push_back(std::move(event)); }
    Log Take()
    {
        Log out;
        // Leaves `log` empty, so a later call returns only what came after this one.
        out.swap(log);
        return out;
    }

    // The order of these members matters: they are destroyed from the bottom up, so the scene and
    // its components go first, and the loop, platform and log they refer to go last.
    Log log;
    PhonePlatform platform;
    MainLoop loop{platform};
    Presentation presentation{loop};
    Scene scene{"InGame"};
    ui::Canvas* canvas = nullptr;
    Camera* camera = nullptr;
};

TEST_F(PresentationTest, GivesCanvasesAndCamerasTheScreenAndItsSafeAreaFromTheBottomLeft)
{
    loop.RunFrame();
    EXPECT_EQ(canvas->ScreenSize(), glm::vec2(540, 960));
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    // Flipped to count from the bottom: the area runs from the 30-pixel bar up to 960 - 60 = 900.
    // At 0.5 pixels per unit the canvas values below are twice as large.
    EXPECT_EQ(canvas->SafeAreaPixels(), (ui::Rect{{0, 30}, {540, 900}}));
    EXPECT_EQ(canvas->SafeArea(), (ui::Rect{{0, 60}, {1080, 1800}}));
    EXPECT_EQ(camera->ScreenSize(), glm::vec2(540, 960));
}

TEST_F(PresentationTest, PlatformInputReachesTheUiAndTheKeysBeforeTheFramesUpdates)
{
    scene.Root().AddChild("Keys").AddComponent<KeyReader>(log, presentation.Keys());
    loop.RunFrame(); // the hooks take part from the frame after they were added
    Push(ui::PointerInput{0, ui::PointerAction::Down, {270, 100}});
    Push(ui::PointerInput{0, ui::PointerAction::Up, {272, 101}});
    Push(ui::KeyInput{ui::Key::Left, true});
    Push(ui::KeyInput{ui::Key::Down, true});
    // Pressed and released between two frames; the update must still see the press through
    // WentDown.
    Push(ui::KeyInput{ui::Key::Down, false});
    loop.RunFrame();
    // No new events: Left is still held and logs again, while the drop does not repeat.
    loop.RunFrame();
    Push(ui::KeyInput{ui::Key::Left, false});
    // The release arrives before the updates, so frame 4 logs nothing.
    loop.RunFrame();
    EXPECT_EQ(Take(),
              (Log{"down at 270,100 frame 2", "click at 272,101 frame 2", "left held in frame 2", "drop in frame 2",
                   "left held in frame 3"}));
}

TEST_F(PresentationTest, ALostFocusLetsGoOfKeysAndPointers)
{
    scene.Root().AddChild("Keys").AddComponent<KeyReader>(log, presentation.Keys());
    loop.RunFrame();
    Push(ui::KeyInput{ui::Key::Left, true});
    Push(ui::PointerInput{4, ui::PointerAction::Down, {10, 10}});
    loop.RunFrame();
    // No key or pointer release is pushed. The focus change alone has to end both, before the
    // updates of the same frame, and without a click.
    Push(FocusChanged{false});
    loop.RunFrame();
    EXPECT_EQ(Take(), (Log{"down at 10,10 frame 2", "left held in frame 2"}));
    EXPECT_FALSE(presentation.Input().IsPointerDown(4));
}

TEST_F(PresentationTest, AnimationsTweensAndParticlesMoveAfterTheFramesTasks)
{
    Node& coin = scene.Root().AddChild("Coin");
    auto clip = std::make_shared<anim::Clip>("Fly");
    clip->Position("", {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}});
    auto& animation = coin.AddComponent<anim::Animation>();
    animation.AddClip(clip);
    fx::ParticleSettings settings;
    settings.bursts = {{0.0f, 3}};
    settings.rateOverTime = 0;
    // Otherwise the burst could come before the frame task calls Play.
    settings.playOnStart = false;
    auto& dust = coin.AddComponent<fx::ParticleSystem>(settings);
    loop.RunFrame();
    // A frame task starts them; the same frame's animation step shows their start.
    loop.AddHook(Phase::Tasks, [&] {
        // The hook runs in later frames too, so the check keeps it from starting everything again.
        if (loop.GetTime().FrameCount() == 3) {
            animation.Play("Fly");
            dust.Play();
            anim::TweenScale(coin, glm::vec3(2.0f), 0.2f, anim::Ease::Linear);
        }
    });
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(coin.LocalPosition().x, 0.0f);
    EXPECT_EQ(dust.ParticleCount(), 3u);
    EXPECT_EQ(coin.LocalScale(), glm::vec3(1.0f));
    loop.RunFrame(); // 0.1 s later
    // A tenth of the one-second clip gives x = 1. The tween is halfway through its 0.2 s, so the
    // scale is 1.5.
    EXPECT_NEAR(coin.LocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(coin.LocalScale().x, 1.5f, 1e-5f);
    // A hidden node's animation waits.
    coin.SetActive(false);
    loop.RunFrame();
    // Had the clip gone on, x would be 2 by now.
    EXPECT_NEAR(coin.LocalPosition().x, 1.0f, 1e-5f);
}

TEST(Presentation, EndingItRemovesItsHooks)
{
    PhonePlatform platform;
    MainLoop loop{platform};
    Scene scene{"Menu"};
    loop.SetScene(&scene);
    Node& coin = scene.Root().AddChild("Coin");
    auto clip = std::make_shared<anim::Clip>("Fly");
    clip->Position("", {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}});
    auto& animation = coin.AddComponent<anim::Animation>();
    animation.AddClip(clip);
    animation.Play("Fly");
    {
        // The inner scope ends the Presentation while the loop lives on and can still run frames.
        Presentation presentation{loop};
        loop.RunFrame();
        loop.RunFrame();
        loop.RunFrame();
    }
    const float x = coin.LocalPosition().x;
    // Shows that the animation did move, without which the equality below would prove nothing.
    EXPECT_GT(x, 0.0f);
    loop.RunFrame();
    EXPECT_EQ(coin.LocalPosition().x, x);
}

} // namespace
} // namespace quadlo::engine::render
