/*
 * Builds the waiting screen's node tree and binds what its views need. One Animation on the
 * screen's node carries both phases: a looping pulse during the search, then a 2.8 second sequence
 * that swaps in the opponent and counts the stakes into the pot. The clips reach their targets by
 * node name, so a node renamed in the tree must be renamed in the clips too. The labels and the
 * coin paths share the same position constants, which keeps the coins on the labels they leave and
 * reach.
 */
#include "app/scenes/MatchmakingScene.h"

#include "app/SoundInstaller.h"
#include "app/ViewInjector.h"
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
#include "engine/ui/Label.h"
#include "ui/UITextIntScaler.h"
#include "view/ObjectTemplates.h"
#include "view/StageDB.h"
#include "view/UIBlurredPlayer.h"
#include "view/UIGoldAnimationRoot.h"
#include "view/UIMatchmakingAnimation.h"
#include "view/UIMatchmakingScreen.h"

#include <memory>

namespace quadlo::app::scenes {
namespace {

using engine::Node;
using match::model::PlayerSide;
namespace anim = engine::anim;
namespace ui = engine::ui;
using namespace parts;

// Where the stakes wait, relative to the screen's centre, and where the pot is.
constexpr glm::vec2 LocalFee{-280.0f, -420.0f};
constexpr glm::vec2 OtherFee{280.0f, -420.0f};
constexpr glm::vec2 PotAt{0.0f, 120.0f};

// While searching: the placeholder and the searching text pulse; one round per second.
std::shared_ptr<anim::Clip> Searching()
{
    auto clip = std::make_shared<anim::Clip>("matchmaking-step1");
    clip->Scale("Searching", {{0, {1, 1, 1}}, {0.5f, {1.08f, 1.08f, 1}}, {1, {1, 1, 1}}}, anim::Interpolation::Smooth);
    // A track for a single number uses only the first component of its keys: alpha goes from 0.5
    // to 1 and back. The first and last keys are equal, so the loop has no jump.
    clip->Value("BlurredPlayer", "alpha", {{0, {0.5f, 0, 0}}, {0.5f, {1, 0, 0}}, {1, {0.5f, 0, 0}}});
    clip->SetWrap(anim::WrapMode::Loop);
    return clip;
}

// The opponent is there: it replaces the placeholder, the stakes fly into the pot, the match begins.
std::shared_ptr<anim::Clip> OpponentFound()
{
    auto clip = std::make_shared<anim::Clip>(view::UIMatchmakingScreen::OpponentFoundClip);
    clip->Active("Searching", {{0, {0, 0, 0}}});
    // At 0.3 seconds the placeholder goes off and the real badge comes on in the same rectangle.
    // The badge then grows from 0.3 to 1.1 of its size and settles at 1 by 0.8 seconds.
    clip->Active("BlurredPlayer", {{0, {1, 0, 0}}, {0.3f, {0, 0, 0}}});
    clip->Active("OtherPlayer", {{0, {0, 0, 0}}, {0.3f, {1, 0, 0}}});
    clip->Scale("OtherPlayer", {{0.3f, {0.3f, 0.3f, 1}}, {0.6f, {1.1f, 1.1f, 1}}, {0.8f, {1, 1, 1}}});
    // These tracks run each counter's Position from 0 to 1, which is progress through its count
    // and not a place on the screen. The pot starts 0.2 seconds after the stakes and ends at 2.1,
    // when its bump in size begins.
    clip->Value("FeeLocal", "Position", {{0.9f, {0, 0, 0}}, {1.9f, {1, 0, 0}}});
    clip->Value("FeeOther", "Position", {{0.9f, {0, 0, 0}}, {1.9f, {1, 0, 0}}});
    clip->Value("Pot", "Position", {{1.1f, {0, 0, 0}}, {2.1f, {1, 0, 0}}});
    clip->Scale("Pot", {{2.1f, {1, 1, 1}}, {2.3f, {1.3f, 1.3f, 1}}, {2.5f, {1, 1, 1}}});
    // The event times follow the keys above: the first two frame the stakes' count, and the last
    // comes 0.3 seconds after the pot's bump has settled. Change them together.
    clip->AddEvent(0.9f, "OnGoldAnimationStart");
    clip->AddEvent(1.9f, "OnGoldAnimationEnd");
    clip->AddEvent(2.8f, "OnAnimationEnd");
    return clip;
}

void Placeholder(Node& screen)
{
    Node& node = Box(screen, "BlurredPlayer", {1, 1}, {-40, -140}, {440, 140});
    // Box centres the node on its position, which would push it 180 units past the right edge.
    // Placed again with its pivot on the right, it spans 480 to 40 units left of that edge, just
    // like the opponent's badge.
    node.GetComponent<ui::Element>()->Place({1, 1}, {-40, -140}, {440, 140}, {1, 0.5f});
    auto& placeholder = node.AddComponent<view::UIBlurredPlayer>();
    Node& flag = Box(node, "Flag", {1, 0.5f}, {-70, 0}, {100, 70});
    placeholder.Flag = &flag.AddComponent<ui::Image>(engine::render::Picture{"blur/flag-1"});
    Node& name = Box(node, "Name", {0.5f, 0.5f}, {-60, 0}, {300, 60});
    placeholder.Name = &name.AddComponent<ui::Image>(engine::render::Picture{"blur/name-1"});
    for (int i = 1; i <= 6; ++i) {
        placeholder.Flags.push_back({"blur/flag-" + std::to_string(i)});
        placeholder.Names.push_back({"blur/name-" + std::to_string(i)});
    }
    placeholder.Flag->SetRaycastTarget(false);
    placeholder.Name->SetRaycastTarget(false);
    // The node's own image takes the searching pulse.
    node.AddComponent<ui::Image>(engine::render::Picture{"ui/badge"}, glm::vec4(0, 0, 0, 0.5f)).SetRaycastTarget(false);
}

} // namespace

void MatchmakingScene::Build(engine::Scene& scene)
{
    Node& canvas = Canvas(scene.Root(), "MatchmakingCanvas", 0);
    Node& node = Panel(canvas, "MatchmakingScreen", glm::vec4(0.07f, 0.09f, 0.16f, 1));
    auto& animation = node.AddComponent<anim::Animation>();
    animation.AddClip(Searching());
    animation.AddClip(OpponentFound());
    animation.SetPlayAutomatically(true);
    auto& screen = node.AddComponent<view::UIMatchmakingScreen>();
    // The views keep plain pointers into the tree, so a component must keep its address while more
    // are added to the same node.
    screen.anim = &animation;

    Text(node, "Searching", "Looking for an opponent...", 56, {0.5f, 0.5f}, {0, 460}, {1000, 100});
    Badge(node, "LocalPlayer", PlayerSide::Local, {0, 1}, {40, -140});
    Placeholder(node);
    Node& other = Badge(node, "OtherPlayer", PlayerSide::Other, {1, 1}, {-40, -140});
    other.SetActive(false);
    Text(node, "Versus", "VS", 80, {0.5f, 1}, {0, -140}, {200, 120});

    screen.Pot = &Counter(node, "Pot", 110, {0.5f, 0.5f}, PotAt, {600, 150});
    Text(screen.Pot->GetNode(), "PotTitle", "Pot", 44, {0.5f, 0.5f}, {0, 110}, {400, 70}); // shown with the pot
    Text(node, "Stake", "Stake", 40, {0.5f, 0.5f}, {0, -320}, {400, 60});
    screen.Fees = {&Counter(node, "FeeLocal", 72, {0.5f, 0.5f}, LocalFee, {360, 110}),
                   &Counter(node, "FeeOther", 72, {0.5f, 0.5f}, OtherFee, {360, 110})};

    auto& flight = node.AddComponent<view::UIMatchmakingAnimation>();
    flight.screen = &screen;
    // Two paths give four clips for the ten coins to share. The flight's layer fills the screen,
    // so both measure from the same centre.
    flight.GoldAnimation = &GoldFlight(node, "Gold", {{LocalFee, PotAt}, {OtherFee, PotAt}}, 10);

    auto& back = Button(node, "BackButton", "Back", {0, 0}, {180, 110}, {280, 120});
    screen.BackButton = &back.GetNode();
}

void MatchmakingScene::Install(core::Container& c, engine::Scene& scene)
{
    core::SceneState::Bind(c, scene);
    SoundInstaller::Install(c);
    // The waiting screen creates no objects while it runs; it shows the stakes of the stage.
    c.Bind<view::ObjectTemplates>().AsSelf();
    c.Bind<view::StageDB>().AsSelf().From(
        [](core::Container&) { return std::make_unique<view::StageDB>(view::StageDB::Load()); });
    // Comes after the bindings above, so they are in place for the views.
    ViewInjector::Install(c, scene);
}

} // namespace quadlo::app::scenes
