#pragma once

#include "engine/render/Image.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::app::scenes::art::skins {

constexpr int PictureSize = 256;
// Corners of each skin picture kept for the colours of the skin's attached shape, which maps
// its texture coordinates there: the first swatch bottom left, the second bottom right.
constexpr int SwatchSize = 8;

// The skin names of the catalogue ("cheese", "8-ball", ...), without the "cube/" prefix.
std::vector<std::string_view> Names();
// `skin` is a name or the skin's id in the catalogue ("12" is "saturn").
std::optional<engine::render::Image> Picture(std::string_view skin);
// The picture the skin's mesh is textured with, "cube/<skin>" as named: the skin's picture, or
// for a skin whose sides differ (the die) the sheet of its sides, "cube/<skin>/sides".
std::string SurfacePicture(std::string_view skin);
// The bevelled cube with the skin's attached shape, if its name asks for one.
std::optional<engine::render::MeshData> Mesh(std::string_view skin);

} // namespace quadlo::app::scenes::art::skins
