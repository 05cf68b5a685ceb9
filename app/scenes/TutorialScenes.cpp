#include "app/scenes/TutorialScenes.h"

#include "app/GameInstaller.h"
#include "app/SoundInstaller.h"
#include "app/TutorialInstaller.h"
#include "app/ViewInjector.h"
#include "app/scenes/Fields.h"
#include "app/scenes/MatchBoard.h"
#include "app/scenes/ScreenParts.h"
#include "core/Container.h"
#include "core/SceneState.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "match/UITouchDetector.h"
#include "tutorial/TutorialArrow.h"
#include "tutorial/TutorialScreen.h"
#include "tutorial/UITutorialNameInput.h"
#include "ui/UINameInput.h"
#include "ui/UISafeArea.h"
#include "view/CubePosition.h"
#include "view/FieldCubes.h"
#include "view/ObjectTemplates.h"
#include "view/PlayerRoot.h"
#include "view/StageDB.h"
#include "view/UIBGWarning.h"

#include <memory>
#include <string>
#include <vector>

namespace quadlo::app::scenes {
namespace {
namespace content {

using engine::Node;
namespace anim = engine::anim;
namespace ui = engine::ui;
using namespace parts;

// The overlay draws above the field's touch area, which lies below everything else on it.
constexpr int OverlaySortOrder = 10;
// The nickname field takes as many characters as the server keeps.
constexpr int NicknameLimit = 20;

struct Placed {
    int player; // 0: the player's own cubes (A), 1: the opponent's (B)
    int column;
    int y;
};

// One step of the animation: its text, and whether the continue button waits for a tap at
// its end (otherwise the scene waits for the player to do what the text asks).
struct Step {
    const char* text;
    bool tap;
};

// A hint arrow, pointing right: shown from step `from` to step `to` at its place on the reference
// screen (from the screen's centre).
struct Arrow {
    int from;
    int to;
    glm::vec2 position;
};

// Beside the cube that hovers over the aimed column, which sits in the middle of the screen.
constexpr glm::vec2 AtTheHoverCube{-230, 300};

// Where the step texts and the continue button stand: clear of the aimed column and of the
// cube hovering over it.
struct Layout {
    glm::vec2 anchor;
    glm::vec2 text;
    glm::vec2 button;
};
// Over the ring's far side, below the hovering cube.
constexpr Layout MiddleLayout{{0.5f, 0.5f}, {0, 40}, {0, -140}};
// On the ground in front of a row, the button clear of a phone's home bar.
constexpr Layout GroundLayout{{0.5f, 0.0f}, {0, 350}, {0, 130}};

struct Authored {
    int scene;
    int cubeType;
    std::vector<Placed> cubes;
    std::vector<Step> steps; // the last one plays out the scene
    std::vector<Arrow> arrows;
    Layout layout = GroundLayout;
    int nameStep = -1; // the step whose text asks for the nickname
};

// Scene 2, a ring of 16: three of the player's cubes wait for a fourth in column 15, next to
// the column the camera starts at. The player watches, turns the field, drops.
const Authored Scene2{
    2,
    4,
    {{0, 12, 0}, {0, 13, 0}, {0, 14, 0}, {1, 1, 0}, {1, 2, 0}, {1, 12, 1}},
    {
        {"Welcome to Quadlo!<br>Drop cubes in turn and line up four of yours to win.", true},
        {"Three of your cubes wait for a fourth.<br>Drag sideways to turn the field to the empty plate next to them.",
         false},
        {"That is the one!<br>Tap the field to drop your cube.", false},
        {"Four in a row: you win!", true},
        {"", false},
    },
    {{2, 2, {0, -150}}, {3, 3, AtTheHoverCube}},
    MiddleLayout,
};

// Scene 3, a row of 8: three in the bottom row; either end finishes it.
const Authored Scene3{
    3,
    7,
    {{0, 4, 0}, {0, 5, 0}, {0, 6, 0}, {1, 4, 1}, {1, 5, 1}},
    {
        {"Lines count across, up and diagonally.<br>Finish this row: drop a cube at either end.", false},
        {"Four across: another win!", true},
        {"", false},
    },
    {{1, 1, AtTheHoverCube}},
};

// Scene 4: the opponent has three stacked in column 3; the player blocks it.
const Authored Scene4{
    4,
    10,
    {{1, 3, 0}, {1, 3, 1}, {1, 3, 2}, {0, 2, 0}, {0, 4, 0}, {0, 5, 0}},
    {
        {"Your opponent has three in a column.<br>Block it: drop your cube on top.", false},
        {"Blocked! Keep an eye on your opponent's lines.", true},
        {"", false},
    },
    {{1, 1, AtTheHoverCube}},
};

// Scene 5: a diagonal that column 7 finishes; then the player names himself.
const Authored Scene5{
    5,
    15,
    {{0, 4, 0}, {1, 5, 0}, {0, 5, 1}, {1, 6, 0}, {0, 6, 1}, {0, 6, 2}, {1, 7, 0}, {1, 7, 1}, {1, 7, 2}},
    {
        {"Diagonals count too.<br>Finish the diagonal on the right.", false},
        {"A diagonal four: you are ready!", true},
        {"What should other players call you?", true},
        {"", false},
    },
    {{1, 1, AtTheHoverCube}},
    GroundLayout,
    2,
};

std::string StepName(std::size_t i)
{
    return "Step" + std::to_string(i);
}

// When step i's end event freezes the clip.
float HoldTime(std::size_t i)
{
    return static_cast<float>(i) * TutorialScenes::StepSeconds + TutorialScenes::StepHoldSeconds;
}

// The step animation: each step's text pops up and stays until the player goes on; the continue
// button shows while a step waits for a tap, the name field while its step asks for it.
std::shared_ptr<anim::Clip> StepClip(const Authored& a)
{
    auto clip = std::make_shared<anim::Clip>("tutorial-steps");
    std::vector<anim::Keyframe> button{{0, {0, 0, 0}}};
    for (std::size_t i = 0; i < a.steps.size(); ++i) {
        const float start = static_cast<float>(i) * TutorialScenes::StepSeconds;
        const float hold = HoldTime(i);
        const bool hasText = *a.steps[i].text != '\0';
        clip->Active(StepName(i), {{0, {0, 0, 0}}, {start, {hasText ? 1.0f : 0.0f, 0, 0}}, {hold + 0.1f, {0, 0, 0}}});
        if (hasText)
            clip->Scale(StepName(i),
                        {{start, {0.6f, 0.6f, 1}}, {start + 0.25f, {1.05f, 1.05f, 1}}, {start + 0.4f, {1, 1, 1}}},
                        anim::Interpolation::Smooth);
        if (a.steps[i].tap) {
            button.push_back({hold - 0.3f, {0, 0, 0}});
            button.push_back({hold - 0.05f, {1, 0, 0}});
            button.push_back({hold + 0.05f, {0, 0, 0}});
        }
        if (static_cast<int>(i) == a.nameStep)
            clip->Active("NameInput", {{0, {0, 0, 0}}, {start, {1, 0, 0}}, {hold + 0.1f, {0, 0, 0}}});
        clip->AddEvent(hold, tutorial::TutorialScreen::StopEvent);
    }
    clip->Active("Continue", button);
    clip->SetLength(static_cast<float>(a.steps.size()) * TutorialScenes::StepSeconds);
    return clip;
}

std::shared_ptr<anim::Clip> Flash()
{
    auto clip = std::make_shared<anim::Clip>("hint");
    clip->Value("", "alpha", {{0, {0, 0, 0}}, {0.4f, {0.6f, 0, 0}}, {0.8f, {0, 0, 0}}}, anim::Interpolation::Smooth);
    return clip;
}

std::shared_ptr<anim::Clip> Bob()
{
    auto clip = std::make_shared<anim::Clip>("bob");
    clip->Scale("", {{0, {1, 1, 1}}, {0.4f, {1.15f, 1.15f, 1}}}, anim::Interpolation::Smooth);
    clip->SetWrap(anim::WrapMode::PingPong);
    return clip;
}

void NameInput(Node& parent)
{
    // High over the field: the hovering cube has gone with the scene's last drop.
    Node& box = Box(parent, "NameInput", {0.5f, 0.5f}, {0, 560}, {820, 150});
    box.AddComponent<ui::Image>(engine::render::Picture{"ui/panel"}, glm::vec4(0.95f, 0.96f, 1.0f, 0.95f));
    auto& field = box.AddComponent<ui::InputField>();
    field.SetCharacterLimit(NicknameLimit);
    Node& text = Layer(box, "Text");
    auto& label = text.AddComponent<ui::Label>("", 56.0f);
    label.SetColor({0.1f, 0.12f, 0.2f, 1});
    Node& hint = Layer(box, "Placeholder");
    hint.AddComponent<ui::Label>("Your nickname", 56.0f).SetColor({0.45f, 0.48f, 0.55f, 1});
    field.SetTextLabel(&text);
    field.SetPlaceholder(&hint);

    auto& rule = box.AddComponent<quadlo::ui::UINameInput>();
    rule.InputText = &label;
    rule.NormalColor = {0.1f, 0.12f, 0.2f, 1};
    rule.InvalidColor = {0.85f, 0.2f, 0.15f, 1};
    field.OnValueChanged().AddListener([&rule](const std::string& value) { rule.OnChange(value); });
    box.AddComponent<tutorial::UITutorialNameInput>().NameInput = &field;
    box.SetActive(false);
}

void Overlay(Node& root, const Authored& a, view::FieldCubes& cubes)
{
    Node& canvas = Canvas(root, "TutorialScreens", OverlaySortOrder);

    // First, so that everything else on the overlay lies above it.
    Node& touch = Layer(canvas, "TouchArea");
    touch.GetComponent<ui::Element>()->SetRaycastTarget(true);
    touch.AddComponent<match::UITouchDetector>();

    Node& hint = Layer(canvas, "TutorialHint");
    hint.AddComponent<ui::Image>(engine::render::Picture{"ui/vignette"}, glm::vec4(1, 0.6f, 0, 0))
        .SetRaycastTarget(false);
    auto& hintAnim = hint.AddComponent<anim::Animation>();
    hintAnim.AddClip(Flash());
    hint.AddComponent<view::UIBGWarning>().Anim = &hintAnim;

    Node& node = Layer(canvas, "Tutorial");
    node.AddComponent<quadlo::ui::UISafeArea>();
    auto& animation = node.AddComponent<anim::Animation>();
    animation.AddClip(StepClip(a));
    auto& screen = node.AddComponent<tutorial::TutorialScreen>();
    screen.Anim = &animation;
    screen.TutorialSteps = static_cast<int>(a.steps.size());
    screen.TutorialScene = a.scene;
    screen.CubeType = a.cubeType;
    screen.Cubes = &cubes;

    for (std::size_t i = 0; i < a.steps.size(); ++i) {
        Node& panel = Box(node, StepName(i), a.layout.anchor, a.layout.text, {980, 220});
        panel.AddComponent<ui::Image>(engine::render::Picture{"ui/panel"}, glm::vec4(0.12f, 0.14f, 0.2f, 0.88f))
            .SetRaycastTarget(false);
        auto& text = Text(panel, "Text", a.steps[i].text, 44, {0.5f, 0.5f}, {0, 0}, {920, 200});
        text.SetWrap(true);
        text.SetRichText(true);
        panel.SetActive(false);
    }
    auto& next = Button(node, "Continue", "Continue", a.layout.anchor, a.layout.button, {560, 130});
    next.GetNode().GetComponent<ui::Image>()->SetColor({0.25f, 0.7f, 0.35f, 1});
    next.OnClick().AddListener([&screen] { screen.OnClick(); });
    next.GetNode().SetActive(false);
    if (a.nameStep >= 0)
        NameInput(node);

    for (std::size_t i = 0; i < a.arrows.size(); ++i) {
        const Arrow& placed = a.arrows[i];
        Node& arrow = Box(canvas, "Arrow" + std::to_string(i), {0.5f, 0.5f}, placed.position, {160, 160});
        arrow.AddComponent<ui::Image>(engine::render::Picture{"ui/arrow"}, glm::vec4(1, 0.85f, 0.25f, 1))
            .SetRaycastTarget(false);
        auto& bob = arrow.AddComponent<anim::Animation>();
        bob.AddClip(Bob());
        bob.SetPlayAutomatically(true);
        auto& hintArrow = arrow.AddComponent<tutorial::TutorialArrow>();
        hintArrow.StepMin = placed.from;
        hintArrow.StepMax = placed.to;
        arrow.SetActive(false);
    }
}

void Build(engine::Scene& scene, const Authored& a)
{
    const view::StageDB stages = view::StageDB::Load();
    const view::Stage& field = stages.GetTutorialStage(a.scene);
    Node& board = BuildBoard(scene.Root(), &field);
    auto& cubes = *board.GetComponentInChildren<view::FieldCubes>();
    const auto cubeTemplate = CubeTemplate();
    for (const Placed& p : a.cubes) {
        Node& root = cubes.players[static_cast<std::size_t>(p.player)]->GetNode();
        Node& cube = root.AddClone(*cubeTemplate);
        cube.SetLocalPosition(CellPosition(field, p.column, p.y));
        auto* cell = cube.GetComponent<view::CubePosition>();
        cell->column = p.column;
    }
    Overlay(scene.Root(), a, cubes);
}

} // namespace content
} // namespace

void TutorialScenes::Build2(engine::Scene& scene)
{
    content::Build(scene, content::Scene2);
}

void TutorialScenes::Build3(engine::Scene& scene)
{
    content::Build(scene, content::Scene3);
}

void TutorialScenes::Build4(engine::Scene& scene)
{
    content::Build(scene, content::Scene4);
}

void TutorialScenes::Build5(engine::Scene& scene)
{
    content::Build(scene, content::Scene5);
}

void TutorialScenes::Install(core::Container& c, engine::Scene& scene)
{
    core::SceneState::Bind(c, scene);
    c.Bind<view::StageDB>().AsSelf().From(
        [](core::Container&) { return std::make_unique<view::StageDB>(view::StageDB::Load()); });
    // The board stands on its own field: no stage field is made while the scene runs.
    c.Bind<view::ObjectTemplates>().AsSelf();
    SoundInstaller::Install(c);
    GameInstaller::Install(c, scene);
    TutorialInstaller::Install(c, scene);
    ViewInjector::Install(c, scene);
}

} // namespace quadlo::app::scenes
