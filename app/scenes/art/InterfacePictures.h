#pragma once

#include "engine/render/Image.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quadlo::app::scenes::art::uipictures {

// Pictures of the interface ("ui/..."), tinted by the element's colour where it has one, so
// they are drawn light; placeholders while a player is searched for ("blur/flag-N",
// "blur/name-N", N from 1); and particle sprites ("fx/...").
std::vector<std::string_view> Names(); // every ui/ and fx/ name, and blur/ for N = 1..6
std::optional<engine::render::Image> Picture(std::string_view name);

} // namespace quadlo::app::scenes::art::uipictures
