#pragma once

#include "engine/render/Image.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quadlo::app::scenes::art::backgrounds {

// Portrait, a third of the reference layout: backdrops are soft, so the GPU's filtering does
// the rest when they fill the screen.
constexpr int Width = 360;
constexpr int Height = 640;
// The stage cards of the stage carousel.
constexpr int PreviewWidth = 320;
constexpr int PreviewHeight = 400;

// The stage names ("air-sky", "arena-10", "tutorial", ...) without the "background/" prefix.
std::vector<std::string_view> Names();
std::optional<engine::render::Image> Picture(std::string_view stage);
std::optional<engine::render::Image> Preview(std::string_view stage);

} // namespace quadlo::app::scenes::art::backgrounds
