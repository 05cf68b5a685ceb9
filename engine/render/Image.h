#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quadlo::engine::render {

// Pixels in memory, 8-bit RGBA, rows from the top, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes

    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Triangles in the model space of the node that shows them.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle, counter-clockwise seen from outside
};

// Where the renderer gets the pictures and meshes that scenes name ("cube/12", "background/galaxy",
// "flag/DE", "mesh/plate", ...). Everything is generated in memory; nothing comes from art files.
// The renderer asks once per name and keeps what it made. Main thread only.
class IAssetSource {
public:
    virtual ~IAssetSource() = default;
    virtual std::optional<Image> Picture(std::string_view name) = 0;
    virtual std::optional<MeshData> Mesh(std::string_view name) = 0;
};

} // namespace quadlo::engine::render
