/*
 * Tests a harness that plays a user interface as a player would: it finds elements by name or
 * path, reads their text and touches them through the platform's input. A Menu gives each test its
 * own small scene on a headless frame loop. Tap, Type, Drag and the waits yield tasks; Run drives
 * frames until such a task ends, and a longer script awaits them in turn inside a task of its own.
 * What goes wrong comes out as a UiError, whose text the tests match in part.
 */
#include "tests/harness/Ui.h"

#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/render/Presentation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quadlo::harness {
namespace {

using engine::Node;
using engine::Task;
using ::testing::HasSubstr;
namespace ui = engine::ui;

// A menu on the frame loop of the headless platform (a 1080 x 1920 screen): a home panel with
// a play button and a nickname field, and a shop panel, hidden, with its own play button.
struct Menu {
    Menu()
    {
        loop.SetScene(&scene);
        canvas.AddComponent<ui::Canvas>();
        Node& home = Panel(canvas, "Home");
        play = &Button(home, "Play", "Play", {540, 1000});
        play->GetComponent<ui::Button>()->OnClick().AddListener([this] { ++plays; });
        Node& nick = Box(home, "Nick", {540, 700}, {600, 100});
        Node& nickText = Box(nick, "Text", {300, 50}, {600, 100});
        // The text box fills the field, (300, 50) being the middle of 600 x 100, so its image
        // would take the field's touches if it stayed a raycast target.
        nickText.GetComponent<ui::Image>()->SetRaycastTarget(false);
        nickText.AddComponent<ui::Label>();
        field = &nick.AddComponent<ui::InputField>();
        field->SetTextLabel(&nickText);
        Node& volume = Box(home, "Volume", {540, 400}, {400, 50});
        slider = &volume.AddComponent<ui::Slider>();
        Node& shop = Panel(canvas, "Shop");
        Button(shop, "Play", "Play", {540, 1000});
        shop.SetActive(false);
    }
    // Members die in reverse order, the scene before the loop, so the loop has to let go of the
    // scene first.
    ~Menu() { loop.SetScene(nullptr); }

    // The centre counts from the parent's corner, not from the screen's. The image is what touches
    // land on, or what covers others.
    static Node& Box(Node& parent, const std::string& name, glm::vec2 centre, glm::vec2 size)
    {
        Node& node = parent.AddChild(name);
        node.AddComponent<ui::Element>().Place({0, 0}, centre, size);
        node.AddComponent<ui::Image>();
        return node;
    }
    static Node& Panel(Node& parent, const std::string& name)
    {
        Node& node = parent.AddChild(name);
        node.AddComponent<ui::Element>().Stretch();
        return node;
    }
    static Node& Button(Node& parent, const std::string& name, const std::string& text, glm::vec2 centre)
    {
        Node& node = Box(parent, name, centre, {400, 150});
        node.AddComponent<ui::Button>();
        Node& label = node.AddChild("Label");
        label.AddComponent<ui::Element>().Stretch();
        label.AddComponent<ui::Label>(text);
        return node;
    }

    // The order matters: the loop is built on the platform, the canvas comes out of the scene, and
    // the harness takes both loop and platform.
    platform::HeadlessPlatform platform;
    engine::MainLoop loop{platform};
    engine::render::Presentation presentation{loop};
    engine::Scene scene{"Menu"};
    Node& canvas = scene.Root().AddChild("MainMenu");
    Node* play = nullptr;
    ui::InputField* field = nullptr;
    ui::Slider* slider = nullptr;
    int plays = 0;
    Ui ui{{loop, platform, {}}};
};

TEST(Ui, ElementsAreFoundByNameOrPathAmongWhatIsShown)
{
    Menu menu;
    menu.ui.Frame();
    EXPECT_EQ(&menu.ui.Find("Play"), menu.play) << "the shop's button is hidden";
    EXPECT_EQ(&menu.ui.Find("MainMenu/Home/Play"), menu.play);
    EXPECT_EQ(&menu.ui.Find("Home/Label"), menu.play->FindChild("Label")) << "a path skips what lies between";
    EXPECT_EQ(menu.ui.Text("Home/Play"), "Play") << "a button reads as its label";
    EXPECT_FALSE(menu.ui.IsShown("Shop/Play"));
    EXPECT_EQ(Ui::PathOf(*menu.play), "MainMenu/Home/Play");

    // No frame runs between showing the shop and the lookup, so Find has to judge visibility by
    // the nodes as they are now.
    menu.scene.Find("MainMenu/Shop")->SetActive(true);
    try {
        menu.ui.Find("Play");
        FAIL() << "two buttons are shown";
    } catch (const UiError& e) {
        EXPECT_THAT(e.what(), HasSubstr("'Play' names 2 visible elements"));
        EXPECT_THAT(e.what(), HasSubstr("MainMenu/Home/Play MainMenu/Shop/Play"));
    }
}

TEST(Ui, AMissingElementIsReportedWithWhatThePlayerSees)
{
    struct Case {
        const char* path;
        const char* says;
    };
    // Three ways to fail: a name found nowhere lists what is visible, a path that breaks off names
    // the part that was reached, and a path to a hidden element names the hidden parent and the
    // full path.
    const Case cases[] = {
        {"Quit",
         "no visible element 'Quit'; visible: MainMenu/Home, MainMenu/Home/Play, MainMenu/Home/Play/Label "
         "\"Play\""},
        {"Home/Shop", "no visible element 'Shop' under 'Home'"},
        {"Shop/Play", "no visible element 'Shop/Play' ('Shop' is not shown) (hidden: MainMenu/Shop/Play)"},
    };
    Menu menu;
    menu.ui.Frame();
    for (const auto& c : cases) {
        try {
            menu.ui.Find(c.path);
            ADD_FAILURE() << c.path << " was found";
        } catch (const UiError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
        }
    }
    // One entry for the button's label and one for the nickname's; the hidden shop's label adds
    // none.
    EXPECT_THAT(menu.ui.VisibleTexts(), ::testing::ElementsAre("Play", ""));
}

TEST(Ui, ATapReachesTheButtonThroughThePlatformsInputOnlyWhereThePlayerCanTouchIt)
{
    Menu menu;
    menu.ui.Frame();
    menu.ui.Run(menu.ui.Tap("Play"));
    EXPECT_EQ(menu.plays, 1);

    // A panel laid over the home screen takes the touches.
    Node& cover = Menu::Box(menu.canvas, "Dialog", {540, 1000}, {1000, 500});
    // The dialog spans x 40..1040 and y 750..1250, the button x 340..740 and y 925..1075, so the
    // button lies wholly beneath it, its centre included.
    menu.ui.Frame();
    try {
        menu.ui.Run(menu.ui.Tap("Play"));
        FAIL() << "the covered button was tapped";
    } catch (const UiError& e) {
        EXPECT_THAT(e.what(), HasSubstr("'MainMenu/Home/Play' is covered by 'MainMenu/Dialog' at (540, 1000)"));
    }
    EXPECT_EQ(menu.plays, 1);
    cover.GetComponent<ui::Image>()->SetRaycastTarget(false);
    menu.ui.Run(menu.ui.Tap("Play"));
    EXPECT_EQ(menu.plays, 2) << "a picture that lets touches through covers nothing";
}

TEST(Ui, TypingFocusesTheFieldAndTheTextShowsOnItsLabel)
{
    Menu menu;
    // The limit counts characters: "Zoë the " is eight, with ë as one and the last space included.
    // The two backspaces below then take that space and the "e".
    menu.field->SetCharacterLimit(8);
    menu.ui.Frame();
    menu.ui.Run(menu.ui.Type("Nick", "Zoë the great"));
    EXPECT_EQ(menu.field->Text(), "Zoë the ");
    EXPECT_EQ(menu.ui.Text("Nick/Text"), "Zoë the ");
    menu.ui.Run(menu.ui.Press(ui::Key::Backspace));
    menu.ui.Run(menu.ui.Press(ui::Key::Backspace));
    EXPECT_EQ(menu.ui.Text("Nick/Text"), "Zoë th") << "keys reach the focused field";
    try {
        menu.ui.Run(menu.ui.Type("Play", "x"));
        FAIL() << "a button took text";
    } catch (const UiError& e) {
        EXPECT_THAT(e.what(), HasSubstr("'MainMenu/Home/Play' is no text field"));
    }
}

TEST(Ui, ADragMovesTheFingerFrameByFrameAndSwipesAnywhere)
{
    Menu menu;
    menu.ui.Frame();
    // The bar spans x 340..740; its middle is half way.
    menu.ui.Run(menu.ui.Drag("Volume", {100, 0}, 5));
    // The finger starts at the middle, 0.5, and goes 100 of the bar's 400 to the right: 0.5 +
    // 0.25.
    EXPECT_FLOAT_EQ(menu.slider->NormalizedValue(), 0.75f);
    EXPECT_EQ(menu.plays, 0);
    // The swipe starts on the bar and ends 240 left of its end at x 340; the slider keeps
    // following and stops at 0.
    menu.ui.Run(menu.ui.Swipe({700, 400}, {100, 400}));
    EXPECT_FLOAT_EQ(menu.slider->NormalizedValue(), 0.0f);
}

TEST(Ui, ATestMethodRunsAsAFrameTaskOnTheDrivenClock)
{
    Menu menu;
    auto hide = std::make_shared<engine::anim::Clip>("hide");
    // "Play" is a path below the node that carries the animation, here Home. The button is active
    // from 0 s and goes inactive at 1.5 s, the clip's full length.
    hide->Active("Play", {{0, {1, 0, 0}}, {1.5f, {0, 0, 0}}});
    hide->SetLength(1.5f);
    auto& animation = menu.scene.Find("MainMenu/Home")->AddComponent<engine::anim::Animation>();
    animation.AddClip(hide);

    const double start = menu.loop.GetTime().Now();
    // The coroutine reads its captures from the lambda object, so that object must outlive it. The
    // temporary does, as it lives until the call of Run has returned.
    menu.ui.Run([&]() -> Task {
        co_await menu.ui.Seconds(2);
        EXPECT_NEAR(menu.loop.GetTime().Now() - start, 2, 1.5 * Ui::DefaultFrameSeconds);
        co_await menu.ui.Tap("Play");
        EXPECT_EQ(menu.plays, 1);
        animation.Play("hide");
        co_await menu.ui.UntilClipEnds("Home", "hide");
        EXPECT_FALSE(menu.ui.IsShown("Play")) << "the clip hid the button";
        co_await menu.ui.UntilShown("Volume");
    });
    // The 2 s wait and the 1.5 s clip make 3.5; three frames are left for the tap and for waits
    // that end on a frame.
    EXPECT_NEAR(menu.loop.GetTime().Now() - start, 3.5, 3 * Ui::DefaultFrameSeconds);
}

TEST(Ui, ATaskThatFailsOrWaitsInVainEndsTheRunWithWhatItWaitedFor)
{
    Menu menu;
    menu.ui.SetLimits(5, 5);
    try {
        menu.ui.Run([&]() -> Task {
            co_await menu.ui.Frames(2);
            co_await menu.ui.UntilShown("Shop/Play");
        });
        FAIL() << "the shop never opens";
    } catch (const UiError& e) {
        EXPECT_THAT(e.what(), HasSubstr("still waiting for 'Shop/Play' to show after 5 s of game time"));
        EXPECT_THAT(e.what(), HasSubstr("visible: MainMenu/Home"));
    }
    try {
        menu.ui.Run([&]() -> Task {
            // The error passes from the awaited tap through this task and out of Run, so the next
            // statement is not reached.
            co_await menu.ui.Tap("Quit");
            ADD_FAILURE() << "went on after a failed step";
        });
        FAIL() << "there is no quit button";
    } catch (const UiError& e) {
        EXPECT_THAT(e.what(), HasSubstr("no visible element 'Quit'"));
    }
    // The clock holds while a wait for an answer from outside runs.
    const double before = menu.loop.GetTime().Now();
    int frames = 0;
    // The condition is asked until its 20th call, and the times must match exactly: not even one
    // frame's step may be added.
    menu.ui.Run(menu.ui.UntilAnswered([&] { return ++frames == 20; }));
    EXPECT_EQ(menu.loop.GetTime().Now(), before);
}

} // namespace
} // namespace quadlo::harness
