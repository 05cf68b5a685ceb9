#include "app/scenes/MatchBoard.h"

#include "app/scenes/Fields.h"
#include "app/scenes/art/CubeSkins.h"
#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "match/Models.h"
#include "view/BackgroundCam.h"
#include "view/CubeDB.h"
#include "view/CubePosition.h"
#include "view/CubeType.h"
#include "view/CubeWinAnimation.h"
#include "view/DropParticles.h"
#include "view/FieldCubes.h"
#include "view/ImpactAnimation.h"
#include "view/PlayerRoot.h"
#include "view/ShowSelection.h"
#include "view/StageLoader.h"

#include <string>
#include <vector>

namespace quadlo::app::scenes {
namespace {

using engine::Node;
using engine::anim::Clip;
using engine::anim::Interpolation;
using engine::anim::WrapMode;
namespace fx = engine::fx;

// The picture of each skin id as the cube catalogue names it ("cube/cheese"); an id the
// catalogue lacks (or an unreadable catalogue) gets "cube/<id>", which draws as a plain cube.
const std::vector<std::string>& SkinPictures()
{
    static const std::vector<std::string> pictures = [] {
        std::vector<std::string> out;
        for (int skin = 0; skin < match::model::GameCubes::SkinCount; ++skin)
            out.push_back("cube/" + std::to_string(skin));
        try {
            const view::CubeDB catalogue = view::CubeDB::Load();
            for (const view::Cube& cube : catalogue.Cubes())
                if (cube.id >= 0 && cube.id < match::model::GameCubes::SkinCount && !cube.picture.empty())
                    out[static_cast<std::size_t>(cube.id)] = cube.picture;
        } catch (const std::exception&) {}
        return out;
    }();
    return pictures;
}

// The light over the field: warm from above and a little in front, a cool sky fill.
void FieldLight(Node& parent)
{
    auto& light = parent.AddChild("Light").AddComponent<engine::render::Light>();
    light.direction = {0.35f, 1.0f, -0.55f};
}

std::shared_ptr<const Node> WinBurst()
{
    auto burst = std::make_shared<Node>("WinBurst");
    fx::ParticleSettings s;
    s.duration = 1.0f;
    s.bursts = {{0.0f, 24}};
    s.rateOverTime = 0.0f;
    s.startLifetime = {0.5f, 0.9f};
    s.startSpeed = {3.0f, 6.0f};
    s.startSize = {0.15f, 0.3f};
    s.startColor = {1.0f, 0.9f, 0.4f, 1.0f};
    s.endAlpha = 0.0f;
    s.acceleration = {0.0f, -6.0f, 0.0f};
    s.shape = fx::EmitterShape::Sphere;
    s.radius = 1.0f;
    s.space = fx::SimulationSpace::World;
    s.look = {"fx/spark", fx::BlendMode::Additive};
    burst->AddComponent<fx::ParticleSystem>(s);
    return burst;
}

fx::ParticleSettings Dust()
{
    fx::ParticleSettings s;
    s.duration = 0.5f;
    s.playOnStart = false;
    s.bursts = {{0.0f, 16}};
    s.rateOverTime = 0.0f;
    s.startLifetime = {0.4f, 0.7f};
    s.startSpeed = {1.0f, 2.5f};
    s.startSize = {0.3f, 0.5f};
    s.startColor = {0.9f, 0.88f, 0.82f, 0.8f};
    s.endSizeFactor = 2.5f;
    s.endAlpha = 0.0f;
    s.shape = fx::EmitterShape::Hemisphere;
    s.radius = 1.0f;
    s.space = fx::SimulationSpace::World;
    return s;
}

fx::ParticleSettings Chips()
{
    fx::ParticleSettings s = Dust();
    s.bursts = {{0.0f, 6}};
    s.startSpeed = {3.0f, 5.0f};
    s.startSize = {0.08f, 0.14f};
    s.endSizeFactor = 1.0f;
    s.acceleration = {0.0f, -9.8f, 0.0f};
    s.seed = 7;
    s.look = {"fx/dust", fx::BlendMode::Alpha};
    return s;
}

view::DropParticles& LandingDust(Node& parent, const std::string& name)
{
    Node& node = parent.AddChild(name);
    auto& dust = node.AddComponent<view::DropParticles>();
    for (auto settings : {Dust(), Chips()}) {
        Node& effect = node.AddChild(dust.particles.empty() ? "Dust" : "Chips");
        dust.particles.push_back(&effect.AddComponent<fx::ParticleSystem>(settings));
    }
    return dust;
}

std::shared_ptr<Clip> Shake()
{
    auto clip = std::make_shared<Clip>("shake");
    clip->Position("",
                   {{0.00f, {0.0f, 0.0f, 0.0f}},
                    {0.04f, {0.10f, -0.12f, 0.0f}},
                    {0.09f, {-0.08f, 0.04f, 0.06f}},
                    {0.14f, {0.04f, -0.02f, -0.03f}},
                    {0.20f, {0.0f, 0.0f, 0.0f}}},
                   Interpolation::Smooth);
    return clip;
}

} // namespace

std::string SkinPath(int skin)
{
    return "Body/Skin" + std::to_string(skin);
}

view::CubeType& AddCubeSkins(Node& cube)
{
    Node& body = cube.AddChild("Body");
    std::vector<std::string> types;
    const auto& pictures = SkinPictures();
    for (int skin = 0; skin < match::model::GameCubes::SkinCount; ++skin) {
        const std::string name = "Skin" + std::to_string(skin);
        Node& model = body.AddChild(name);
        const std::string& picture = pictures[static_cast<std::size_t>(skin)];
        engine::render::Material look;
        // A die shows its six sides: its mesh takes them from a sheet of their own.
        look.texture = picture.starts_with("cube/") ? art::skins::SurfacePicture(picture.substr(5)) : picture;
        look.gloss = 0.45f;
        look.emission = {0.55f, 0.45f, 0.15f}; // shown only while the cube glows
        // "cube/cheese" is drawn with "mesh/cube/cheese": the bevelled cube with its own shape.
        auto& mesh = model.AddComponent<engine::render::MeshRenderer>("mesh/" + picture, look);
        mesh.SetCastsShadow(true);
        mesh.SetGlow(0.0f);
        types.push_back(SkinPath(skin));
    }
    return cube.AddComponent<view::CubeType>(std::move(types));
}

std::shared_ptr<const Node> CubeTemplate()
{
    auto cube = std::make_shared<Node>("Cube");
    cube->AddComponent<view::CubePosition>();
    AddCubeSkins(*cube);
    auto& player = cube->AddComponent<engine::anim::Animation>();
    // Dropped in from above; a cube placed silently still settles the same way.
    auto land = std::make_shared<Clip>("land");
    land->Position("Body", {{0.0f, {0.0f, 6.0f, 0.0f}}, {0.22f, {0.0f, 0.0f, 0.0f}}});
    land->Scale("Body", {{0.22f, {1.0f, 1.0f, 1.0f}}, {0.27f, {1.08f, 0.9f, 1.08f}}, {0.34f, {1.0f, 1.0f, 1.0f}}},
                Interpolation::Smooth);
    player.AddClip(land);
    player.SetPlayAutomatically(true);
    // Its own layer: a cube that wins the moment it lands still lights up once it starts.
    player.State("land")->SetLayer(1);
    auto win = std::make_shared<Clip>("win");
    win->SetWrap(WrapMode::PingPong);
    win->Scale("Body", {{0.0f, {1.0f, 1.0f, 1.0f}}, {0.45f, {1.2f, 1.2f, 1.2f}}}, Interpolation::Smooth);
    // Lit from inside while it pulses, bright enough at the pulse's low to stand out under the
    // result's dimming; only the shown skin is drawn, so all may glow.
    for (int skin = 0; skin < match::model::GameCubes::SkinCount; ++skin)
        win->Value(SkinPath(skin), "glow", {{0.0f, {0.65f, 0, 0}}, {0.45f, {1.0f, 0, 0}}}, Interpolation::Smooth);
    player.AddClip(win);
    auto& lights = cube->AddComponent<view::CubeWinAnimation>();
    lights.Particle = WinBurst();
    lights.Animation = "win";
    return cube;
}

std::shared_ptr<const Node> HoverCubeTemplate()
{
    auto cube = std::make_shared<Node>("HoverCube");
    AddCubeSkins(*cube);
    auto& player = cube->AddComponent<engine::anim::Animation>();
    auto bob = std::make_shared<Clip>("bob");
    bob->SetWrap(WrapMode::PingPong);
    bob->Position("Body", {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.8f, {0.0f, HoverBob, 0.0f}}}, Interpolation::Smooth);
    player.AddClip(bob);
    player.SetPlayAutomatically(true);
    return cube;
}

Node& BuildBoard(Node& parent, const view::Stage* fixedField)
{
    Node& board = parent.AddChild("Board");
    FieldLight(board);
    board.AddComponent<engine::anim::Animation>().AddClip(Shake());
    board.AddComponent<view::ImpactAnimation>();

    Node& cubes = board.AddChild("Cubes");
    auto& field = cubes.AddComponent<view::FieldCubes>();
    const auto cube = CubeTemplate();
    const char* names[] = {"PlayerA", "PlayerB"};
    for (int i = 0; i < 2; ++i) {
        auto& root = cubes.AddChild(names[i]).AddComponent<view::PlayerRoot>();
        root.playerIndex = i;
        root.cubeTemplate = cube;
        // Beside the root, not below it: a root's children are its cubes.
        root.dropParticle = &LandingDust(board, std::string("Dust") + (i == 0 ? "A" : "B"));
        field.players[static_cast<std::size_t>(i)] = &root;
    }

    Node& selection = board.AddChild("Selection");
    auto& markers = selection.AddComponent<view::ShowSelection>();
    markers.wireframe = &selection.AddChild("Wireframe");
    engine::render::Material marker;
    marker.color = {1.0f, 0.97f, 0.75f, 1.0f};
    marker.wireframe = true;
    marker.lit = false;
    marker.emission = {0.25f, 0.22f, 0.1f};
    markers.wireframe->AddComponent<engine::render::MeshRenderer>("mesh/marker", marker);
    markers.hoverPlacement = &selection.AddChild("HoverPlacement");
    markers.hoverParent = &markers.hoverPlacement->AddChild("HoverParent");
    markers.cube = HoverCubeTemplate();

    // Last, so the board's views are ready when the field announces its geometry.
    Node& stage = board.AddChild("Stage");
    if (!fixedField) {
        stage.AddComponent<view::StageLoader>();
        return board;
    }
    Node& fixed = stage.AddChild("Field");
    BuildField(fixed, *fixedField);
    if (auto* background = fixed.GetComponentInChildren<view::BackgroundCam>())
        background->FollowsStage = false;
    return board;
}

} // namespace quadlo::app::scenes
