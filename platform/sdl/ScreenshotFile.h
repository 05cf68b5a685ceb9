#pragma once

#include "engine/render/Image.h"

#include <filesystem>
#include <string>

namespace quadlo::platform {

// Writes the picture as a PNG file, making its folder if needed; false (and a log line) when
// it cannot.
bool SaveScreenshot(const std::filesystem::path& file, const engine::render::Image& image);

// The user's pictures folder: XDG_PICTURES_DIR (from the environment or user-dirs.dirs), else
// ~/Pictures.
std::filesystem::path PicturesFolder();

// Where pictures to share are written: XDG_CACHE_HOME (else ~/.cache), folder quadlo/shared.
std::filesystem::path ShareFolder();

// "quadlo-20260101-120000.png" from the local time, "-2" and so on when taken twice a second.
std::filesystem::path NewScreenshotName(const std::filesystem::path& folder);

} // namespace quadlo::platform
