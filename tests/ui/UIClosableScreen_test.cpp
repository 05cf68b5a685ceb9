/*
 * Builds a small screen from a fading background and a shrinking panel and checks how
 * `UIClosableScreen` closes it. A tap on the background starts the closing; when the clips have
 * ended, the closable screen raises the given kind on the bus, and `ToggledScreen` answers that
 * event by hiding the node. Since the same event also shows a hidden screen, the number of events
 * raised matters as much as the final state, and the tests count them through the fixture's
 * `raised`.
 */
#include "ui/UIClosableScreen.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/UIClickHandler.h"
#include "ui/UICloseAnimation.h"

#include <gtest/gtest.h>

#include <memory>

namespace quadlo::ui {
namespace {

using engine::Node;
using engine::Task;
using Kind = core::UIControlEvent::Kind;

// The panel is 800 x 600 around (540, 960), so it covers x 140 to 940 and y 660 to 1260; this
// point meets the background alone.
constexpr glm::vec2 OutsideThePanel{100, 100};

// Hides and shows its screen on the toggle kind, as the overlay screens do.
class ToggledScreen : public engine::ClonableComponent<ToggledScreen> {
public:
    void Init(core::SignalBus& bus)
    {
        _bus = &bus;
        bus.Subscribe<core::UIControlEvent>(this, &ToggledScreen::OnControlEvent);
    }
    // Goes through the bus pointer that `Init` stores, so `Init` must have run before the
    // component is destroyed.
    void OnDestroy() override { _bus->UnsubscribeAll(this); }

private:
    void OnControlEvent(const core::UIControlEvent& event)
    {
        // Flips the present state instead of setting one: a second event undoes the first, which
        // is how a closing that raised its kind twice would show up.
        if (event.kind == Kind::ToggleProfile)
            SetScreenShown(GetNode(), !GetNode().ActiveSelf());
    }
    core::SignalBus* _bus = nullptr;
};

// A profile screen whose background fades out in 0.2 s while its panel shrinks in 0.5 s;
// tapping the background closes it with the profile's toggle.
struct ProfileScreen : testing::ScreenFixture {
    ProfileScreen()
    {
        Node& screen = Panel(canvas, "Profile");
        screen.AddComponent<ToggledScreen>().Init(bus);
        closable = &screen.AddComponent<UIClosableScreen>();
        closable->Init(bus);
        Node& background = Box(screen, "Background", {540, 960}, {1080, 1920});
        background.AddComponent<UIClickHandler>().handler.AddListener(
            [this](engine::ui::PointerEvent&) { closable->StartClosing(Kind::ToggleProfile); });
        panel = &Box(screen, "Panel", {540, 960}, {800, 600});
        // The lengths differ on purpose for the tests: at 0.3 s the 0.2 s fade is over and the 0.5
        // s shrink is not. The list holds plain pointers to components owned by the background and
        // panel nodes.
        closable->Animations = {&CloseAnimation(background, Fade()), &CloseAnimation(*panel, Shrink())};
        Box(*panel, "Name", {400, 300}, {600, 100});
    }

    static UICloseAnimation& CloseAnimation(Node& node, std::shared_ptr<engine::anim::Clip> clip)
    {
        node.AddComponent<engine::anim::Animation>();
        auto& close = node.AddComponent<UICloseAnimation>();
        close.Clip = std::move(clip);
        return close;
    }
    static std::shared_ptr<engine::anim::Clip> Fade()
    {
        auto clip = std::make_shared<engine::anim::Clip>("fade");
        clip->Value("", "alpha", {{0, {1, 0, 0}}, {0.2f, {0, 0, 0}}});
        return clip;
    }
    static std::shared_ptr<engine::anim::Clip> Shrink()
    {
        auto clip = std::make_shared<engine::anim::Clip>("shrink");
        clip->Scale("", {{0, {1, 1, 1}}, {0.5f, {0.2f, 0.2f, 1}}});
        return clip;
    }

    Node& Screen() const { return *scene.Find("Canvas/Profile"); }

    UIClosableScreen* closable = nullptr;
    Node* panel = nullptr;
};

TEST(UIClosableScreen, AScreenWithTwoClipsHidesWhenTheLongerEndsAndRaisesItsKindOnce)
{
    ProfileScreen s;
    s.ui.Run([&]() -> Task {
        co_await s.ui.Frames(1);
        co_await s.ui.Tap("Profile/Panel/Name");
        co_await s.ui.Seconds(1);
        EXPECT_TRUE(s.ui.IsShown("Profile")) << "a tap on the panel keeps it open";
        co_await s.ui.TapAt(OutsideThePanel);
        // Between the ends of the two clips, so a screen that hid after the first one would fail
        // here.
        co_await s.ui.Seconds(0.3);
        EXPECT_TRUE(s.ui.IsShown("Profile")) << "the panel still shrinks after the background faded";
        EXPECT_EQ(s.Raised(Kind::ToggleProfile), 0);
        co_await s.ui.UntilHidden("Profile");
        EXPECT_EQ(s.Raised(Kind::ToggleProfile), 1);
    });
}

TEST(UIClosableScreen, ATapOnTheBackgroundWhileClosingIsIgnored)
{
    ProfileScreen s;
    s.ui.Run([&]() -> Task {
        co_await s.ui.Frames(1);
        co_await s.ui.TapAt(OutsideThePanel);
        // Both clips are still running at 0.1 s.
        co_await s.ui.Seconds(0.1);
        co_await s.ui.TapAt(OutsideThePanel);
        co_await s.ui.UntilHidden("Profile");
        // Leaves time for a second closing, had the second tap started one, to end and raise its
        // kind.
        co_await s.ui.Seconds(1);
        EXPECT_EQ(s.Raised(Kind::ToggleProfile), 1) << "a second toggle would have shown the screen again";
        EXPECT_FALSE(s.ui.IsShown("Profile"));
    });
}

TEST(UIClosableScreen, AClosingCutShortByAToggleLeavesTheScreenClosableWhenShownAgain)
{
    ProfileScreen s;
    s.ui.Run([&]() -> Task {
        co_await s.ui.Frames(1);
        co_await s.ui.TapAt(OutsideThePanel);
        co_await s.ui.Seconds(0.1);
        // The menu's profile button raises the toggle meanwhile: the screen hides at once.
        s.bus.Fire(core::UIControlEvent(Kind::ToggleProfile));
        // No frame lies between the event and this check: the toggle hides the node within `Fire`.
        EXPECT_FALSE(s.Screen().ActiveSelf());
        // The shrink had about 0.4 s left, so an abandoned closing that went on regardless would
        // have raised its kind by now.
        co_await s.ui.Seconds(1);
        s.bus.Fire(core::UIControlEvent(Kind::ToggleProfile));
        co_await s.ui.Frames(2);
        EXPECT_TRUE(s.ui.IsShown("Profile"));
        EXPECT_FLOAT_EQ(s.panel->LocalScale().x, 1.0f) << "the screen shows whole again, not half shrunk";
        // Both are the test's own two calls of `Fire`, which the fixture records like any other
        // event; the full closing below adds the third.
        EXPECT_EQ(s.Raised(Kind::ToggleProfile), 2) << "the abandoned closing raised nothing";

        co_await s.ui.TapAt(OutsideThePanel);
        co_await s.ui.UntilHidden("Profile");
        EXPECT_EQ(s.Raised(Kind::ToggleProfile), 3);
    });
}

TEST(UIClosableScreen, TheActionFormRunsTheActionInsteadOfRaisingAnEvent)
{
    ProfileScreen s;
    int hidden = 0;
    s.ui.Run([&]() -> Task {
        co_await s.ui.Frames(1);
        s.closable->StartClosing([&] {
            ++hidden;
            // No event is raised in this form, so `ToggledScreen` never hears of the closing and
            // the action has to hide the screen itself.
            SetScreenShown(s.Screen(), false);
        });
        // Asked for before any further frame, so the first closing cannot have ended yet.
        s.closable->StartClosing(Kind::ToggleProfile);
        co_await s.ui.UntilHidden("Profile");
        EXPECT_EQ(hidden, 1);
        EXPECT_TRUE(s.raised.empty()) << "the request made while closing was ignored";
    });
}

} // namespace
} // namespace quadlo::ui
