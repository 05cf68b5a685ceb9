#pragma once

#include <glm/vec2.hpp>

#include <string>

namespace quadlo::engine::render {

// A picture by name (a flag, a stage background, a coin); the renderer maps names to
// textures. `size` is the picture's extent in world units at scale 1 when a node shows it
// as a sprite; UI images take their element's rect instead.
struct Picture {
    std::string name;
    glm::vec2 size{1.0f, 1.0f};

    bool IsEmpty() const { return name.empty(); }
    bool operator==(const Picture&) const = default;
};

} // namespace quadlo::engine::render
