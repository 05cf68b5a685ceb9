#pragma once

#include "app/scenes/art/MeshBuilder.h"
#include "engine/render/Image.h"

#include <optional>
#include <string>
#include <string_view>

namespace quadlo::app::scenes::art {

// The shapes of the field, in the field's units: a cube spans -1..1, plates sit with their top
// at y = 0, a column's cube at height y has its centre 2y + 1 above its plate.
namespace field {

constexpr float CubeEdgeRadius = 0.1f;
constexpr int BevelSteps = 3; // segments per quarter turn of a rounded edge
constexpr float PlateHalfWidth = 1.2f;
constexpr float PlateThickness = 0.36f;
constexpr float BaseThickness = 0.7f;
constexpr float BaseMargin = 1.7f; // how far the base reaches beyond the plates' centres

// The bevelled cube; each face shows the whole picture, upright on the sides.
engine::render::MeshData Cube();
void AddCube(MeshBuilder& builder);
engine::render::MeshData Plate();
// A unit quad in the x-y plane facing +z, centred; the picture's top row at +y.
engine::render::MeshData Quad();
// The twelve edges of the -1..1 cube as thin beams, inside that cube.
engine::render::MeshData Marker();
// The slab under a row of `columns` plates `spacing` apart, centred on the row, its top where
// the plates' bottoms are.
engine::render::MeshData BaseRow(int columns, float spacing);
// The ring under `columns` plates on a circle of columns * spacing / 2 pi, its top where the
// plates' bottoms are.
engine::render::MeshData BaseRing(int columns, float spacing);

// Bases to scale to the field on their node: a slab spanning -1..1 in x and z, and a disc of
// radius 1, each BaseThickness deep with its top at y = 0.
engine::render::MeshData UnitBaseRow();
engine::render::MeshData UnitBaseDisc();

// The names the fitted base meshes answer to, for a field of this shape.
std::string BaseRowName(int columns, float spacing);
std::string BaseRingName(int columns, float spacing);
// "mesh/base-row" and "mesh/base-ring" are the unit bases; with "/<columns>[/<spacing>]"
// (spacing 2.4 when left out) they are fitted to that field, in the field's own units.
std::optional<engine::render::MeshData> BaseByName(std::string_view name);

} // namespace field
} // namespace quadlo::app::scenes::art
