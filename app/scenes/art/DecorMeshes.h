#pragma once

#include "engine/render/Image.h"

#include <optional>
#include <string_view>

namespace quadlo::app::scenes::art::decor {

// Shapes that decorate a stage around its field, each about -1..1 so a node scales it:
// "mesh/cloud" (a puffy cluster, flat-bottomed look from below), "mesh/crystal" (a six-sided
// gem standing on y), "mesh/orbit" (a thin ring of radius 1 in the x-z plane).
std::optional<engine::render::MeshData> Mesh(std::string_view name);

} // namespace quadlo::app::scenes::art::decor
