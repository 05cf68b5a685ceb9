#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace quadlo::engine {
class Node;
}

namespace quadlo::platform {

// Draws the UI trees of the given scene roots with Dear ImGui draw lists into the current
// framebuffer: canvases in sort order; images (a picture, or a flat rounded panel without
// one), labels in DejaVu Sans with the labels' markup, buttons darker and lower while pressed,
// children clipped by scroll areas, a caret in the focused input field, turned items turned.
class UiPass {
public:
    struct Texture {
        std::uint32_t handle = 0; // 0: none
        int width = 0;
        int height = 0;
    };
    using TextureLookup = std::function<Texture(std::string_view name)>;

    // `program` is the compiled "ui" shader; the GL context is current.
    UiPass(unsigned program, TextureLookup textures);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // `driver` receives the seconds spent in GL calls.
    void Draw(const std::vector<engine::Node*>& roots, glm::ivec2 screen, double seconds, double& driver);

    // The font files found (empty: ImGui's own font).
    const std::string_view FontFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace quadlo::platform
