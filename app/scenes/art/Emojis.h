#pragma once

#include "engine/render/Image.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quadlo::app::scenes::art::emojis {

constexpr int Size = 128;

// The quick-chat emoji names ("smile", "thumbs-up", ...) without the "emoji/" prefix.
std::vector<std::string_view> Names();
std::optional<engine::render::Image> Picture(std::string_view name);

} // namespace quadlo::app::scenes::art::emojis
