#include "app/scenes/InGameScene.h"

#include "app/GameInstaller.h"
#include "app/SoundInstaller.h"
#include "app/StageInstaller.h"
#include "app/ViewInjector.h"
#include "app/scenes/Fields.h"
#include "app/scenes/MatchBoard.h"
#include "app/scenes/MatchScreens.h"
#include "core/Container.h"
#include "core/SceneState.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "match/Models.h"
#include "match/UITouchDetector.h"
#include "view/CubeCam.h"
#include "view/CubeType.h"
#include "view/EmojiDB.h"
#include "view/LayerRecursion.h"
#include "view/ObjectTemplates.h"
#include "view/Spinner.h"
#include "view/StageDB.h"

#include <memory>

namespace quadlo::app::scenes {
namespace {

using engine::Node;

// A panel's cube: a small camera over the panel's corner of the screen that draws only its own
// cube, turning slowly in front of it, far from the field.
void PanelCube(Node& parent, const char* name, match::model::PlayerSide side, glm::vec2 viewportMin)
{
    Node& node = parent.AddChild(name);
    node.SetLocalPosition({side == match::model::PlayerSide::Local ? -200.0f : 200.0f, -200.0f, 0.0f});
    auto& camera = node.AddComponent<engine::render::Camera>();
    camera.SetViewport(viewportMin, {0.14f, 0.08f});
    camera.SetDepth(10.0f);
    camera.SetClear(engine::render::ClearMode::DepthOnly);
    camera.SetCullingMask(engine::render::MaskOf(PlayerCubeLayer));
    camera.SetClipPlanes(0.3f, 20.0f);

    Node& cube = node.AddChild("Cube");
    cube.SetLocalPosition({0.0f, 0.0f, 5.0f});
    cube.SetLayer(PlayerCubeLayer);
    cube.AddComponent<view::LayerRecursion>();
    cube.AddComponent<view::Spinner>(glm::vec3(0.0f, 40.0f, 0.0f), view::Space::World);
    auto& look = AddCubeSkins(cube);

    auto& panel = node.AddComponent<view::CubeCam>();
    panel.ThisPlayerSide = side;
    panel.cube = &look;
}

// The whole screen below the match's screens takes the field's touches: a drag turns the
// camera, a tap (or a downward swipe) drops; the overlays above let the touches they do not
// use through to it.
void TouchArea(Node& root)
{
    Node& node = root.AddChild("TouchArea");
    node.AddComponent<engine::ui::Canvas>().SetSortOrder(0);
    Node& area = node.AddChild("Field");
    auto& element = area.AddComponent<engine::ui::Element>();
    element.Stretch();
    element.SetRaycastTarget(true);
    area.AddComponent<match::UITouchDetector>();
}

} // namespace

void InGameScene::Build(engine::Scene& scene)
{
    BuildBoard(scene.Root());
    TouchArea(scene.Root());
    Node& panels = scene.Root().AddChild("PanelCubes");
    PanelCube(panels, "LocalCube", match::model::PlayerSide::Local, {0.03f, 0.86f});
    PanelCube(panels, "OtherCube", match::model::PlayerSide::Other, {0.83f, 0.86f});
}

void InGameScene::Install(core::Container& c, engine::Scene& scene)
{
    core::SceneState::Bind(c, scene);
    // The catalogue and its fields come with the scene, loaded as the scene loads.
    c.Bind<view::StageDB>().AsSelf().From(
        [](core::Container&) { return std::make_unique<view::StageDB>(view::StageDB::Load()); });
    c.Bind<view::EmojiDB>().AsSelf().From(
        [](core::Container&) { return std::make_unique<view::EmojiDB>(view::EmojiDB::Load()); });
    c.Bind<view::ObjectTemplates>().AsSelf().From([](core::Container& c) {
        auto templates = std::make_unique<view::ObjectTemplates>();
        AddFields(*templates, c.Resolve<view::StageDB>());
        MatchScreens::AddTemplates(*templates);
        return templates;
    });
    InstallMatch(c, scene);
}

void InGameScene::InstallMatch(core::Container& c, engine::Scene& scene)
{
    SoundInstaller::Install(c);
    GameInstaller::Install(c, scene);
    StageInstaller::Install(c, scene);
    ViewInjector::Install(c, scene);
}

} // namespace quadlo::app::scenes
