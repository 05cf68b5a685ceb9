#pragma once

#include "platform/sdl/SdlPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace quadlo::platform::testing {

// A hidden window of the given size; on a machine without a display, through SDL's offscreen
// driver. Skips the test when no window with this kind of context opens here.
inline std::unique_ptr<SdlPlatform> OpenWindow(int width = 540, int height = 960, bool gles = false)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlPlatform::Options options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    options.gles = gles;
    options.targetFrameRate = 0;
    try {
        return std::make_unique<SdlPlatform>(options);
    } catch (const SdlPlatform::OpenError& e) {
        return nullptr;
    }
}

} // namespace quadlo::platform::testing
