/*
 * Builds the node tree of a modal alert, from canvas and backdrop down to frame, texts and button
 * row, and wires the parts into the UIAlert component that it returns. Title, message and button
 * labels start empty, and the nodes belong to the tree, the alert only pointing at them.
 */
#include "app/scenes/AlertPanel.h"

#include "app/scenes/ScreenParts.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/StackLayout.h"
#include "ui/UIAlert.h"

namespace quadlo::app::scenes {

using engine::Node;
using namespace parts;

namespace {

constexpr glm::vec2 AlertButtonSize{380, 130};

} // namespace

quadlo::ui::UIAlert& AlertPanel(Node& parent, const std::string& name)
{
    Node& canvas = Canvas(parent, name, AlertSortOrder);
    auto& alert = canvas.AddComponent<quadlo::ui::UIAlert>();
    Node& backdrop = Panel(canvas, "Backdrop", Dim);
    // In the middle of the screen, clear of any notch or bar.
    Node& frame = Box(backdrop, "Frame", {0.5f, 0.5f}, {0, 0}, {920, 720});
    frame.AddComponent<engine::ui::Image>(engine::render::Picture{"ui/panel"}, SlateSolid);
    alert.Title = &Text(frame, "Title", "", 72, {0.5f, 1}, {0, -100}, {840, 110});
    alert.Message = &Text(frame, "Message", "", 44, {0.5f, 0.5f}, {0, 40}, {820, 260});
    alert.Message->SetWrap(true);
    // The width of 0 is only a start: fitting to the content widens the row, for two buttons to
    // 380 + 60 + 380 = 820, inside the frame's 920.
    Node& row = Box(frame, "Buttons", {0.5f, 0}, {0, 120}, {0, AlertButtonSize.y});
    auto& stack = row.AddComponent<engine::ui::StackLayout>();
    stack.SetDirection(engine::ui::StackDirection::LeftToRight);
    stack.SetSpacing(60);
    stack.SetFitContent(true);
    for (const char* button : {"Choice0", "Choice1"})
        alert.Buttons.push_back(&Button(row, button, "", {0, 0.5f}, {0, 0}, AlertButtonSize).GetNode());
    canvas.SetActive(false);
    return alert;
}

} // namespace quadlo::app::scenes
