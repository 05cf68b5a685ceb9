#pragma once

#include "engine/render/Layers.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace quadlo::engine {
class Node;
}
namespace quadlo::view {
class ObjectTemplates;
class StageDB;
struct Stage;
} // namespace quadlo::view

namespace quadlo::app::scenes {

// The render layer of the player panels' cubes, which only their own cameras draw.
inline constexpr std::uint32_t PlayerCubeLayer = 8;
// What a field's main camera draws: everything but the UI and the panels' cubes.
inline constexpr engine::render::LayerMask MainCameraMask = engine::render::EverythingMask &
    ~engine::render::MaskOf(engine::render::Layer::UI) & ~engine::render::MaskOf(PlayerCubeLayer);

// The field objects of every stage and tutorial field of the catalogue, under the catalogue's
// field names. A flat stage stands its plates in a row seen by a path camera along it; a
// wrap-around stage stands them in a ring seen by an orbit camera. Each field carries its
// camera with the stage's background behind it, its camera tuning and its decoration.
// How far the hovering cube bobs above its place; the field's camera keeps room for it.
inline constexpr float HoverBob = 0.35f;

void AddFields(view::ObjectTemplates& templates, const view::StageDB& stages);

// Fills `root` with the field of `stage`.
void BuildField(engine::Node& root, const view::Stage& stage);

// Where the centre of the cube at (column, y) of `stage`'s field stands, relative to the field's
// root: for cubes an author places in advance.
glm::vec3 CellPosition(const view::Stage& stage, int column, int y);

} // namespace quadlo::app::scenes
