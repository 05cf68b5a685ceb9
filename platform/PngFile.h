#pragma once

#include "engine/render/Image.h"

#include <filesystem>

namespace quadlo::platform {

// Writes the image as an 8-bit RGBA PNG, replacing any file there. False when the image is empty
// or its pixels do not fill it, or when the file cannot be written (missing folder, no right).
bool WritePng(const std::filesystem::path& file, const engine::render::Image& image);

} // namespace quadlo::platform
