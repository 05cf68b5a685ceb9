#include "app/scenes/Fields.h"

#include "app/scenes/art/FieldMeshes.h"

#include "engine/Node.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "view/BackgroundCam.h"
#include "view/BaseField.h"
#include "view/CamSettings.h"
#include "view/ObjectTemplates.h"
#include "view/ParticleAttractor.h"
#include "view/PathCam.h"
#include "view/Rotator.h"
#include "view/SmoothCam.h"
#include "view/Spinner.h"
#include "view/SpriteFitCam.h"
#include "view/StageDB.h"
#include "view/rotation.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace quadlo::app::scenes {
namespace {

using engine::Node;

enum class Decor { None, Clouds, Orbits, Embers, Crystals };

// How a field looks and feels beyond its stage's geometry.
struct Look {
    std::string_view field;
    float spacing; // from one column's centre to the next
    float distance; // how far the camera stands back, beyond the field's own extent
    float rise; // how far the camera stands above the top of the columns
    float startPos; // where the camera starts along its sweep
    float columnsPerSecond; // how fast a held arrow key turns the camera
    Decor decor;
    // Whether the players' badges and the pot stand over the field: the camera then looks
    // high enough to keep the hovering cube below them, which sets the field low on the
    // screen. The tutorial shows neither: its cameras look at the columns' middle from a little
    // farther back, so that the lessons' texts on the ground leave the bottom row in sight.
    bool underBadges = true;
};

constexpr Look Looks[] = {
    {"field/air-sky", 2.4f, 13, 4, 0.5f, 4.0f, Decor::Clouds},
    {"field/milk-honey", 2.4f, 13, 4, 0.5f, 4.0f, Decor::None},
    {"field/ice-snow", 2.5f, 14, 5, 0.5f, 4.0f, Decor::Crystals},
    {"field/sand-coconuts", 2.6f, 10, 5, 0.0f, 4.0f, Decor::Clouds},
    {"field/heat-dust", 2.4f, 14, 5, 0.5f, 4.5f, Decor::Embers},
    {"field/desert", 2.4f, 15, 5, 0.5f, 4.5f, Decor::None},
    {"field/balloons", 2.6f, 11, 5, 0.0f, 4.5f, Decor::Clouds},
    {"field/galaxy", 2.6f, 12, 6, 0.0f, 5.0f, Decor::Orbits},
    {"field/crystals", 2.4f, 16, 6, 0.5f, 5.0f, Decor::Crystals},
    {"field/arena-10", 2.6f, 12, 6, 0.0f, 5.0f, Decor::Orbits},
    {"field/arena-11", 2.4f, 17, 7, 0.5f, 5.0f, Decor::None},
    {"field/arena-12", 2.6f, 13, 6, 0.0f, 5.5f, Decor::Orbits},
    {"field/arena-13", 2.6f, 13, 6, 0.0f, 5.5f, Decor::Orbits},
    {"field/arena-14", 2.6f, 13, 7, 0.0f, 6.0f, Decor::Crystals},
    {"field/arena-15", 2.6f, 14, 7, 0.0f, 6.0f, Decor::Orbits},
    {"field/arena-16", 2.6f, 14, 7, 0.0f, 6.0f, Decor::Orbits},
    {"field/volcano", 2.6f, 14, 8, 0.0f, 6.0f, Decor::Embers},
    {"field/arena-18", 2.6f, 14, 8, 0.0f, 6.5f, Decor::Orbits},
    {"field/tutorial-2", 2.6f, 11, 4, 0.0f, 4.0f, Decor::Clouds, false},
    {"field/tutorial-3", 2.4f, 16, 4, 0.5f, 4.0f, Decor::None, false},
    {"field/tutorial-4", 2.4f, 16, 4, 0.5f, 4.0f, Decor::None, false},
    {"field/tutorial-5", 2.4f, 16, 4, 0.5f, 4.0f, Decor::None, false},
};

// A field the table does not know still plays, with the plain look of its kind.
Look LookOf(const view::Stage& stage)
{
    for (const Look& look : Looks)
        if (look.field == stage.field)
            return look;
    return {stage.field, stage.WrapAround ? 2.6f : 2.4f, 13, 5, stage.WrapAround ? 0.0f : 0.5f, 4.0f, Decor::None};
}

// Tuning per column of travel, so a drag or a key turns past columns alike on small and large
// fields. `span` is the number of column steps a full sweep passes.
struct Tuning {
    float keyRate;
    float touchMoveRate;
    float swipeFactor;
    float velocityDamping;
};

Tuning TuningFor(const Look& look, int span)
{
    const float steps = static_cast<float>(std::max(span, 1));
    return {look.columnsPerSecond / steps, 0.3f / steps, 0.0001f / steps, 0.9f};
}

glm::quat Yaw(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

// The plates and the base they stand on, in soft colours so that the cubes stay the most
// saturated things on the field.
engine::render::Material PlateLook()
{
    engine::render::Material look;
    look.color = {0.93f, 0.91f, 0.87f, 1.0f};
    look.gloss = 0.2f;
    return look;
}

engine::render::Material BaseLook()
{
    engine::render::Material look;
    look.color = {0.75f, 0.72f, 0.68f, 1.0f};
    look.gloss = 0.1f;
    return look;
}

void AddPlate(Node& plate)
{
    plate.AddComponent<engine::render::MeshRenderer>("mesh/plate", PlateLook());
}

// Plates in a row, column 0 on the left as the camera sees it (the camera's right is -x).
float PlaceRow(Node& plates, const view::Stage& stage, const Look& look, view::BaseField& field)
{
    const float half = 0.5f * static_cast<float>(stage.Columns - 1);
    for (int c = 0; c < stage.Columns; ++c) {
        Node& plate = plates.AddChild("Plate" + std::to_string(c));
        plate.SetLocalPosition({-(static_cast<float>(c) - half) * look.spacing, 0.0f, 0.0f});
        AddPlate(plate);
        field.plates.push_back(&plate);
    }
    // The base's top meets the plates' bottoms.
    Node& base = plates.AddChild("Base");
    base.SetLocalPosition({0.0f, -art::field::PlateThickness, 0.0f});
    base.AddComponent<engine::render::MeshRenderer>(art::field::BaseRowName(stage.Columns, look.spacing), BaseLook());
    return half * look.spacing;
}

// Plates in a ring, each turned outwards; column c faces the orbit camera at sweep c / columns.
float PlaceRing(Node& plates, const view::Stage& stage, const Look& look, view::BaseField& field)
{
    const float radius = static_cast<float>(stage.Columns) * look.spacing / glm::two_pi<float>();
    for (int c = 0; c < stage.Columns; ++c) {
        const float angle = 180.0f + 360.0f * static_cast<float>(c) / static_cast<float>(stage.Columns);
        Node& plate = plates.AddChild("Plate" + std::to_string(c));
        plate.SetLocalPosition(Yaw(angle) * glm::vec3(0.0f, 0.0f, radius));
        plate.SetLocalRotation(Yaw(angle));
        AddPlate(plate);
        field.plates.push_back(&plate);
    }
    Node& base = plates.AddChild("Base");
    base.SetLocalPosition({0.0f, -art::field::PlateThickness, 0.0f});
    base.AddComponent<engine::render::MeshRenderer>(art::field::BaseRingName(stage.Columns, look.spacing), BaseLook());
    return radius;
}

constexpr float FieldOfView = 62.0f; // wide enough that a portrait screen shows the whole row
// The players' badges and the pot fill the top of the screen: the hovering cube (one cube above
// the columns, bobbing up to HoverBob higher) keeps its top at most this far up from the screen's
// middle, where 1 is the top edge.
constexpr float HoverTopAtMost = 0.72f;

// The height the camera, standing `rise` above the columns and `distance` in front of the
// nearest, looks at `aimDistance` away: the columns' middle, or higher where that would put the
// hovering cube behind the badges or the pot.
float AimHeight(const view::Stage& stage, const Look& look, float aimDistance)
{
    const float top = 2.0f * static_cast<float>(stage.Height);
    if (!look.underBadges)
        return 0.5f * top;
    const float eye = top + look.rise;
    const float hoverTop = top + 2.0f + HoverBob;
    const float below = std::atan((eye - hoverTop) / look.distance);
    const float pitch = below + std::atan(HoverTopAtMost * std::tan(glm::radians(0.5f * FieldOfView)));
    return std::max(0.5f * top, eye - aimDistance * std::tan(pitch));
}

Node& MainCamera(Node& root, const view::Stage& stage, float reach)
{
    Node& node = root.AddChild("MainCamera");
    auto& camera = node.AddComponent<engine::render::Camera>();
    camera.SetFieldOfView(FieldOfView);
    camera.SetClipPlanes(0.3f, 4.0f * reach + 60.0f);
    camera.SetCullingMask(MainCameraMask);
    camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1.0f});

    Node& background = node.AddChild("Background");
    auto& picture = background.AddComponent<engine::render::SpriteRenderer>(engine::render::Picture{stage.background});
    picture.SetSortingOrder(-100);
    auto& fit = background.AddComponent<view::SpriteFitCam>();
    fit.SpriteRenderer = &picture;
    fit.DistanceOffset = -0.5f; // just inside the far plane, so the camera still draws it
    background.AddComponent<view::BackgroundCam>().Renderer = &picture;
    return node;
}

void OrbitCamera(Node& root, const view::Stage& stage, const Look& look, float radius)
{
    Node& camera = MainCamera(root, stage, radius + look.distance);
    auto& orbit = camera.AddComponent<view::SmoothCam>();
    // It circles the ring's axis looking at this point, at its own height above it.
    Node& aim = root.AddChild("CameraAim");
    const float aimHeight = AimHeight(stage, look, radius + look.distance);
    aim.SetLocalPosition({0.0f, aimHeight, 0.0f});
    orbit.centerTransform = &aim;
    orbit.camDistance = radius + look.distance;
    orbit.camHeight = 2.0f * static_cast<float>(stage.Height) + look.rise - aimHeight;
    orbit.startPos = look.startPos;

    const Tuning t = TuningFor(look, stage.Columns);
    auto& settings = root.AddComponent<view::CamSettings>();
    settings.KeyRate = t.keyRate;
    settings.TouchMoveRate = t.touchMoveRate;
    settings.SwipeFactor = t.swipeFactor;
    settings.VelocityDamping = t.velocityDamping;
    settings.WrapAround = true;
}

// The camera walks a line in front of the row, from in front of column 0 to in front of the
// last column, looking at the column's middle height.
void RowCamera(Node& root, const view::Stage& stage, const Look& look, float halfWidth)
{
    Node& camera = MainCamera(root, stage, halfWidth + look.distance);
    auto& path = camera.AddComponent<view::PathCam>();
    Node& points = root.AddChild("CameraPath");
    const float top = 2.0f * static_cast<float>(stage.Height);
    for (int end = 0; end < 2; ++end) {
        const float x = end == 0 ? halfWidth : -halfWidth;
        Node& stand = points.AddChild(end == 0 ? "StandFirst" : "StandLast");
        stand.SetLocalPosition({x, top + look.rise, -look.distance});
        Node& target = points.AddChild(end == 0 ? "LookFirst" : "LookLast");
        target.SetLocalPosition({x, AimHeight(stage, look, look.distance), 0.0f});
        path.pathPoints.push_back(&stand);
        path.targetPoints.push_back(&target);
    }
    const Tuning t = TuningFor(look, stage.Columns - 1);
    path.KeyRate = t.keyRate;
    path.TouchMoveRate = t.touchMoveRate;
    path.SwipeFactor = t.swipeFactor;
    path.VelocityDamping = t.velocityDamping;
    path.StartPosition = look.startPos;
}

engine::fx::ParticleSettings Embers(float reach)
{
    engine::fx::ParticleSettings s;
    s.looping = true;
    s.duration = 4.0f;
    s.startLifetime = engine::fx::Range::Of(3.0f);
    s.startSpeed = {0.2f, 0.6f};
    s.startSize = {0.08f, 0.2f};
    s.startColor = {1.0f, 0.55f, 0.2f, 1.0f};
    s.endAlpha = 0.0f;
    s.rateOverTime = 12.0f;
    s.shape = engine::fx::EmitterShape::Box;
    s.boxSize = {2.0f * reach, 0.5f, 2.0f * reach};
    s.space = engine::fx::SimulationSpace::World;
    s.look = {"fx/glow", engine::fx::BlendMode::Additive};
    return s;
}

// How far beyond the camera's circle round the field a cloud's middle stays: more than half a
// cloud's width.
constexpr float CloudClearance = 4.0f;

void Decorate(Node& root, const view::Stage& stage, const Look& look, float reach, Node& centre)
{
    Node& decor = root.AddChild("Decor");
    const float top = 2.0f * static_cast<float>(stage.Height);
    switch (look.decor) {
    case Decor::None: break;
    case Decor::Clouds:
        // Clouds drift round the field, each at its own pace, beyond the camera's reach: one
        // passing between the camera and the field would hide the field behind a white wall.
        for (int i = 0; i < 5; ++i) {
            Node& pivot = decor.AddChild("Cloud" + std::to_string(i));
            pivot.SetLocalRotation(Yaw(72.0f * static_cast<float>(i)));
            pivot.AddComponent<view::Rotator>(6.0f, view::Space::World);
            Node& puff = pivot.AddChild("Puff");
            puff.SetLocalPosition(
                {0.0f, top + 3.0f + static_cast<float>(i % 2), reach + look.distance + CloudClearance});
            puff.SetLocalScale({2.5f, 1.2f, 1.6f});
            engine::render::Material cloud;
            cloud.color = {1.0f, 1.0f, 1.0f, 0.9f};
            cloud.transparent = true;
            cloud.gloss = 0.0f;
            puff.AddComponent<engine::render::MeshRenderer>("mesh/cloud", cloud);
        }
        break;
    case Decor::Orbits: {
        // Rings that circle the arena, tilted against each other.
        for (int i = 0; i < 2; ++i) {
            Node& ring = decor.AddChild("Orbit" + std::to_string(i));
            ring.SetLocalPosition({0.0f, 0.5f * top, 0.0f});
            ring.SetLocalScale(glm::vec3(reach + 4.0f + 2.0f * static_cast<float>(i)));
            ring.AddComponent<view::Spinner>(glm::vec3(i == 0 ? 4.0f : -3.0f, 12.0f, 0.0f), view::Space::Self);
            engine::render::Material glow;
            glow.color = {0.75f, 0.8f, 1.0f, 0.3f}; // faint: a ring passes in front of the field
            glow.transparent = true;
            glow.lit = false;
            glow.emission = {0.15f, 0.15f, 0.3f};
            ring.AddComponent<engine::render::MeshRenderer>("mesh/orbit", glow);
        }
        break;
    }
    case Decor::Embers: {
        // Embers rise from the ground and are drawn into the field's heart as they fade.
        Node& embers = decor.AddChild("Embers");
        embers.AddComponent<engine::fx::ParticleSystem>(Embers(reach));
        embers.AddComponent<view::ParticleAttractor>().Target = &centre;
        break;
    }
    case Decor::Crystals:
        for (int i = 0; i < 6; ++i) {
            Node& crystal = decor.AddChild("Crystal" + std::to_string(i));
            crystal.SetLocalPosition(Yaw(60.0f * static_cast<float>(i)) * glm::vec3(0.0f, 0.0f, reach + 6.0f));
            crystal.AddComponent<view::rotation>(20.0f + 5.0f * static_cast<float>(i), view::Space::Self);
            crystal.SetLocalScale({0.6f, 1.4f, 0.6f});
            engine::render::Material ice;
            ice.color = {0.7f, 0.85f, 1.0f, 0.7f};
            ice.transparent = true;
            ice.gloss = 0.9f;
            ice.emission = {0.05f, 0.08f, 0.12f};
            crystal.AddComponent<engine::render::MeshRenderer>("mesh/crystal", ice);
        }
        break;
    }
}

} // namespace

void BuildField(Node& root, const view::Stage& stage)
{
    const Look look = LookOf(stage);
    auto& field = root.AddComponent<view::BaseField>();
    field.Stage = stage;
    Node& plates = root.AddChild("Plates");
    const float reach = stage.WrapAround ? PlaceRing(plates, stage, look, field) : PlaceRow(plates, stage, look, field);
    Node& centre = root.AddChild("Center");
    centre.SetLocalPosition({0.0f, static_cast<float>(stage.Height), 0.0f});
    if (stage.WrapAround)
        OrbitCamera(root, stage, look, reach);
    else
        RowCamera(root, stage, look, reach);
    Decorate(root, stage, look, reach, centre);
}

glm::vec3 CellPosition(const view::Stage& stage, int column, int y)
{
    const Look look = LookOf(stage);
    const float height = 2.0f * static_cast<float>(y) + 1.0f;
    if (stage.WrapAround) {
        const float radius = static_cast<float>(stage.Columns) * look.spacing / glm::two_pi<float>();
        const float angle = 180.0f + 360.0f * static_cast<float>(column) / static_cast<float>(stage.Columns);
        return Yaw(angle) * glm::vec3(0.0f, height, radius);
    }
    const float half = 0.5f * static_cast<float>(stage.Columns - 1);
    return {-(static_cast<float>(column) - half) * look.spacing, height, 0.0f};
}

void AddFields(view::ObjectTemplates& templates, const view::StageDB& stages)
{
    // Two stages cannot share a field: the field tells the match its stage's geometry.
    const auto add = [&templates](const view::Stage& stage) {
        templates.Add(stage.field, [stage](Node& root) { BuildField(root, stage); });
    };
    for (const auto& stage : stages.Stages())
        add(stage);
    for (const auto& tutorial : stages.TutorialStages())
        add(tutorial.stage);
}

} // namespace quadlo::app::scenes
