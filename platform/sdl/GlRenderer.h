#pragma once

#include "engine/MainLoop.h"
#include "engine/render/Image.h"

#include <glm/vec2.hpp>

#include <memory>

namespace quadlo::platform {

class SdlPlatform;

// Draws the persistent and the current scene into the platform's window each frame: the 3D
// pass in the Render3D phase (every camera of both scene roots in depth order, each with its
// viewport, clear and culling mask: lit meshes with soft contact shadows, sprites, particles
// as billboards) and the UI pass in the RenderUI phase (canvases in sort order through Dear
// ImGui draw lists), both into a multisampled framebuffer that is resolved to the window just
// before the frame is shown. Pictures and meshes come from the asset source on first use;
// missing ones fall back to flat colours and plain shapes. Main thread only.
class GlRenderer {
public:
    struct Options {
        int samples = 4; // multisampling; fewer where the driver offers fewer, 0 for none
    };
    // Where the time of a frame went, in seconds of the main thread.
    struct FrameTimes {
        double scene = 0; // 3D pass: walking the scene, building draws (ours)
        double ui = 0; // UI pass: walking the tree, building draw lists (ours)
        double driver = 0; // in the GL calls that submit the draws and resolve the frame
    };

    // The loop, the platform and the assets outlive the renderer.
    GlRenderer(engine::MainLoop& loop, SdlPlatform& platform, engine::render::IAssetSource& assets, Options options);
    GlRenderer(engine::MainLoop& loop, SdlPlatform& platform, engine::render::IAssetSource& assets);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The frame as it was shown last (after the resolve), rows from the top.
    engine::render::Image ReadFrame() const;
    const FrameTimes& LastFrameTimes() const { return _times; }
    int Samples() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    FrameTimes _times;
};

} // namespace quadlo::platform
