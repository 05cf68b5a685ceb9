/*
 * Builds the settings screen under a given canvas: a dim backdrop, a framed panel with two
 * switches, a column of buttons, a version text and a close button. It only lays things out and
 * hands the nodes and components to UISettingsScreen through its pointers, so a control added here
 * also has to be connected there. Positions in the frame count from its top edge, downwards as
 * negative numbers, except the version and the close button, which count from the bottom.
 */
#include "app/scenes/SettingsScreen.h"

#include "app/scenes/ScreenParts.h"
#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "ui/UIClosableScreen.h"
#include "ui/UICloseAnimation.h"
#include "ui/UISafeArea.h"
#include "ui/UISettingsScreen.h"

#include <memory>
#include <string>

namespace quadlo::app::scenes {
namespace {

using engine::Node;
using namespace parts;

constexpr glm::vec4 SettingsOff{0.4f, 0.4f, 0.45f, 1.0f};

engine::ui::Toggle& Switch(Node& parent, const std::string& name, const std::string& text, float y)
{
    // The text spans 410 left to 90 right of the frame's middle and the switch 170 to 390 right of
    // it, so both fit in the 960 wide frame without touching.
    auto& label = Text(parent, name + "Label", text, 48, {0.5f, 1}, {-160, y}, {500, 100});
    label.SetAlign(engine::ui::TextAlign::Left);
    Node& node = Box(parent, name, {0.5f, 1}, {280, y}, {220, 110});
    node.AddComponent<engine::ui::Image>(engine::render::Picture{"ui/button"}, SettingsOff);
    Node& on = Box(node, "On", {0.5f, 0.5f}, {0, 0}, {220, 110});
    // The grey image underneath is the one that takes the taps; the green face covers it fully and
    // lets them through.
    on.AddComponent<engine::ui::Image>(engine::render::Picture{"ui/button"}, Green).SetRaycastTarget(false);
    Text(on, "Label", "On", 44, {0.5f, 0.5f}, {0, 0}, {200, 90});
    Node& off = Box(node, "Off", {0.5f, 0.5f}, {0, 0}, {220, 110});
    off.GetComponent<engine::ui::Element>()->SetRaycastTarget(false);
    Text(off, "Label", "Off", 44, {0.5f, 0.5f}, {0, 0}, {200, 90});
    auto& toggle = node.AddComponent<engine::ui::Toggle>();
    // Both faces are left active here, and the toggle gets them to choose between.
    toggle.SetGraphics(&on, &off);
    return toggle;
}

} // namespace

void SettingsScreen(Node& canvas)
{
    Node& node = Panel(canvas, "SettingsScreen", Dim);
    auto& screen = node.AddComponent<quadlo::ui::UISettingsScreen>();
    node.AddComponent<engine::anim::Animation>();
    auto& close = node.AddComponent<quadlo::ui::UICloseAnimation>();
    close.Clip = std::make_shared<engine::anim::Clip>("close");
    // Gentler than the clip Closable makes: the whole screen, backdrop included, shrinks to 92
    // percent in 0.15 seconds.
    close.Clip->Scale("", {{0, {1, 1, 1}}, {0.15f, {0.92f, 0.92f, 1}}}, engine::anim::Interpolation::Smooth);
    auto& closable = node.AddComponent<quadlo::ui::UIClosableScreen>();
    closable.Animations = {&close};
    screen.Closable = &closable;

    // The safe area applies to this layer and the frame in it, while the backdrop on the outer
    // node still fills the screen.
    Node& safe = Layer(node, "Safe");
    safe.AddComponent<quadlo::ui::UISafeArea>();
    Node& frame = Box(safe, "Frame", {0.5f, 0.5f}, {0, 0}, {960, 1500});
    frame.AddComponent<engine::ui::Image>(engine::render::Picture{"ui/panel"}, SlateSolid);
    Text(frame, "Title", "Settings", 72, {0.5f, 1}, {0, -90}, {900, 110});
    screen.SoundToggle = &Switch(frame, "SoundToggle", "Sound", -260);
    screen.VibraToggle = &Switch(frame, "VibraToggle", "Vibration", -400);
    // The buttons are 130 high and 160 apart, which leaves gaps of 30. The last one ends 1125
    // below the top of the 1500 high frame, and the version text begins at 1245.
    screen.SupportButton =
        &Button(frame, "SupportButton", "Community chat", {0.5f, 1}, {0, -580}, {760, 130}).GetNode();
    screen.FeedbackButton =
        &Button(frame, "FeedbackButton", "Send feedback", {0.5f, 1}, {0, -740}, {760, 130}).GetNode();
    screen.TermsButton = &Button(frame, "TermsButton", "Privacy policy", {0.5f, 1}, {0, -900}, {760, 130}).GetNode();
    screen.TutorialButton =
        &Button(frame, "TutorialButton", "Replay the tutorial", {0.5f, 1}, {0, -1060}, {760, 130}).GetNode();
    auto& version = Text(frame, "Version", "", 32, {0.5f, 0}, {0, 200}, {900, 110});
    // Lets a long version text break into lines within its 900 by 110 box, which ends 5 units
    // above the close button.
    version.SetWrap(true);
    screen.VersionText = &version;
    screen.CloseButton = &Button(frame, "CloseButton", "Close", {0.5f, 0}, {0, 80}, {400, 120}).GetNode();
}

} // namespace quadlo::app::scenes
