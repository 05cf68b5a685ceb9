#pragma once

#include "engine/render/Image.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

namespace quadlo::app::scenes::art::checks {

// The picture shrunk to cells x cells, each cell the mean of its pixels (alpha over black), in
// greyscale (as a viewer without colour vision sees it) or in colour.
inline std::vector<glm::vec3> Cells(const engine::render::Image& image, int cells, bool grey)
{
    std::vector<glm::vec3> out(static_cast<std::size_t>(cells * cells), glm::vec3(0.0f));
    std::vector<int> counts(out.size(), 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto* p = &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
            glm::vec3 c = glm::vec3(p[0], p[1], p[2]) * (p[3] / 255.0f) / 255.0f;
            if (grey)
                c = glm::vec3(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b);
            const auto cell = static_cast<std::size_t>((y * cells / image.height) * cells + x * cells / image.width);
            out[cell] += c;
            ++counts[cell];
        }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] /= static_cast<float>(std::max(counts[i], 1));
    return out;
}

// Mean absolute difference per channel, 0 (same) to 1.
inline float Difference(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b)
{
    float sum = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const glm::vec3 d = glm::abs(a[i] - b[i]);
        sum += (d.x + d.y + d.z) / 3.0f;
    }
    return sum / static_cast<float>(a.size());
}

// Merges vertices at the same place (normals and texture coordinates aside), so a solid built
// from faces with their own vertices can be checked for holes.
inline std::vector<std::uint32_t> WeldedIndices(const engine::render::MeshData& mesh)
{
    std::map<std::tuple<long, long, long>, std::uint32_t> seen;
    std::vector<std::uint32_t> id(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const auto& p = mesh.vertices[i].position;
        const auto key = std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        id[i] = seen.emplace(key, static_cast<std::uint32_t>(seen.size())).first->second;
    }
    return id;
}

} // namespace quadlo::app::scenes::art::checks
