#pragma once

#include "engine/render/Image.h"

#include <string_view>

namespace quadlo::platform {

// Plain stand-ins for meshes the asset source does not have, so that a scene never loses a
// part: a slab for "mesh/plate*" and "mesh/base*", a quad for "mesh/quad", thin beams along a
// cube's edges for "mesh/marker", and a cube spanning -1..1 for anything else.
engine::render::MeshData FallbackMesh(std::string_view name);

// An axis-aligned box between two corners, a face of four vertices per side.
engine::render::MeshData BoxMesh(glm::vec3 min, glm::vec3 max);

} // namespace quadlo::platform
