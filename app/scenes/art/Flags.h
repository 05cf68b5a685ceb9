#pragma once

#include "engine/render/Image.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quadlo::app::scenes::art::flags {

constexpr int Width = 96;
constexpr int Height = 64;

// Upper-case ISO 3166 codes of the flags the game draws.
std::vector<std::string_view> Codes();
// The flag of a country code in either case, or "unknown" for the neutral fall-back.
std::optional<engine::render::Image> Picture(std::string_view code);

} // namespace quadlo::app::scenes::art::flags
