#pragma once

#include "ImageChecks.h"

#include "engine/render/Image.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace quadlo::app::scenes::art::checks {

// A mesh the renderer can light and cull: indices in range, unit normals, every triangle
// turned the way its vertex normals point, and, when `closed`, no holes: each edge shared by
// two triangles that walk it in opposite directions, enclosing a positive volume.
inline void ExpectSoundMesh(const engine::render::MeshData& mesh, const std::string& name, bool closed)
{
    SCOPED_TRACE(name);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (const auto index : mesh.indices)
        ASSERT_LT(index, mesh.vertices.size());
    for (const auto& v : mesh.vertices) {
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        ASSERT_TRUE(v.uv.x >= 0.0f && v.uv.x <= 1.0f && v.uv.y >= 0.0f && v.uv.y <= 1.0f);
    }
    int backwards = 0;
    float volume = 0.0f;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const auto& a = mesh.vertices[mesh.indices[t]];
        const auto& b = mesh.vertices[mesh.indices[t + 1]];
        const auto& c = mesh.vertices[mesh.indices[t + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 0.0f) << "triangle " << t / 3 << " has no area";
        if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f)
            ++backwards;
        volume += glm::dot(a.position, glm::cross(b.position, c.position)) / 6.0f;
    }
    EXPECT_EQ(backwards, 0) << "triangles facing against their normals";
    if (!closed)
        return;
    EXPECT_GT(volume, 0.0f);
    const auto id = WeldedIndices(mesh);
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[{id[mesh.indices[t + k]], id[mesh.indices[t + (k + 1) % 3]]}];
    int open = 0;
    for (const auto& [edge, count] : edges)
        if (count != 1 || edges.count({edge.second, edge.first}) == 0 || edges.at({edge.second, edge.first}) != 1)
            ++open;
    EXPECT_EQ(open, 0) << "edges not shared by exactly two opposite triangles";
}

} // namespace quadlo::app::scenes::art::checks
