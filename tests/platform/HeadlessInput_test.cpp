/*
 * Drives a small UI scene through the headless platform, from queued pointer, key and text events
 * to a click count and the keyboard state. Events pushed by a test wait until RunFrame, which
 * hands them to the scene. Coordinates are pixels with the origin at the bottom left.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "engine/render/Presentation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

namespace quadlo::platform {
namespace {

using engine::ui::PointerAction;

// A menu on the headless phone screen (1080 x 1920 pixels): a title and a play button
// 600 x 160 centred 300 pixels above the bottom edge.
class HeadlessInputTest : public ::testing::Test {
protected:
    HeadlessInputTest()
    {
        loop.SetScene(&scene);
        Node& hud = scene.Root().AddChild("HUD");
        hud.AddComponent<engine::ui::Canvas>();
        Node& title = hud.AddChild("Title");
        title.AddComponent<engine::ui::Element>().Place({0.5f, 1.0f}, {0, -150}, {900, 120});
        title.AddComponent<engine::ui::Label>("<b>Quadlo</b>", 72.0f);
        Node& play = hud.AddChild("Play");
        // Anchored to the middle of the bottom edge, the button covers x 240 to 840 and y 220 to
        // 380, so (540, 300) is its centre.
        play.AddComponent<engine::ui::Element>().Place({0.5f, 0.0f}, {0, 300}, {600, 160});
        play.AddComponent<engine::ui::Image>(engine::render::Picture{"button-green"});
        play.AddComponent<engine::ui::Button>().OnClick().AddListener([this] { ++plays; });
        loop.RunFrame();
    }
    using Node = engine::Node;

    // Declaration order matters: the loop is built on the platform and the presentation on the
    // loop. The constructor body runs after all five members exist.
    HeadlessPlatform platform{{.manualStep = 1.0 / 60}};
    engine::MainLoop loop{platform};
    engine::render::Presentation presentation{loop};
    engine::Scene scene{"MainMenu"};
    int plays = 0;
};

TEST_F(HeadlessInputTest, SyntheticTapsReachTheUiTreeWithYGrowingUpwards)
{
    platform.PushPointer(0, PointerAction::Down, 540, 300);
    // Down and Up in the same frame must still make one click.
    platform.PushPointer(0, PointerAction::Up, 540, 300);
    loop.RunFrame();
    EXPECT_EQ(plays, 1);
    // The same point measured from the top edge misses the button.
    platform.PushPointer(0, PointerAction::Down, 540, 1620);
    platform.PushPointer(0, PointerAction::Up, 540, 1620);
    loop.RunFrame();
    EXPECT_EQ(plays, 1);
}

TEST_F(HeadlessInputTest, ADragAwayFromTheButtonAcrossFramesDoesNotClick)
{
    platform.PushPointer(1, PointerAction::Down, 540, 300);
    loop.RunFrame();
    // y 700 lies above the button's top edge at 380, so the release lands outside it.
    platform.PushPointer(1, PointerAction::Move, 540, 700);
    loop.RunFrame();
    platform.PushPointer(1, PointerAction::Up, 540, 700);
    loop.RunFrame();
    EXPECT_EQ(plays, 0);
}

TEST_F(HeadlessInputTest, TypedTextAndKeysReachTheKeyboardState)
{
    platform.PushKey(engine::ui::Key::Left, true);
    platform.PushText("Anna");
    loop.RunFrame();
    EXPECT_TRUE(presentation.Keys().IsHeld(engine::ui::Key::Left));
    EXPECT_EQ(presentation.Keys().TypedText(), "Anna");
    // Typed text lasts for one frame, so a second frame without input must clear it.
    loop.RunFrame();
    EXPECT_EQ(presentation.Keys().TypedText(), "");
}

} // namespace
} // namespace quadlo::platform
