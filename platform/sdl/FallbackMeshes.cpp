/*
 * Builds simple geometry in code for mesh names that have no asset. FallbackMesh picks a shape by
 * name and makes most of them from BoxMesh, which gives each face its own four vertices so that
 * normals and texture coordinates stay flat per face. Append joins several boxes into one mesh.
 */
#include "platform/sdl/FallbackMeshes.h"

#include <array>

namespace quadlo::platform {
namespace {

using engine::render::MeshData;
using engine::render::MeshVertex;

// Indices count from the start of their own mesh, so they are shifted by the vertices already
// there: index 2 of a second box becomes 26.
void Append(MeshData& to, const MeshData& from)
{
    const auto base = static_cast<std::uint32_t>(to.vertices.size());
    to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (auto index : from.indices)
        to.indices.push_back(base + index);
}

} // namespace

MeshData BoxMesh(glm::vec3 min, glm::vec3 max)
{
    MeshData mesh;
    // Each face: its normal and two axes along it (u to the right, v down as seen from outside).
    struct Face {
        glm::vec3 normal, u, v;
    };
    const std::array<Face, 6> faces{{
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
        {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
    }};
    const glm::vec3 centre = (min + max) * 0.5f;
    const glm::vec3 half = (max - min) * 0.5f;
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        // Corners run around the face: (-1,-1), (1,-1), (1,1), (-1,1) along u and v. Corner 2
        // therefore gets texture coordinates (1,1), the lower right of the picture.
        for (int corner = 0; corner < 4; ++corner) {
            const float su = (corner == 1 || corner == 2) ? 1.0f : -1.0f;
            const float sv = corner >= 2 ? 1.0f : -1.0f;
            const glm::vec3 p = centre + half * (f.normal + f.u * su + f.v * sv);
            mesh.vertices.push_back({p, f.normal, {(su + 1) * 0.5f, (sv + 1) * 0.5f}});
        }
        // Counter-clockwise seen from outside: u x v points inwards, so go 0, 2, 1.
        for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
            mesh.indices.push_back(base + i);
    }
    return mesh;
}

// The plate and base tests match prefixes, so named variants share a slab. Both slabs have their
// top at y = 0, the floor height the renderer's shadows assume.
MeshData FallbackMesh(std::string_view name)
{
    if (name.starts_with("mesh/plate"))
        return BoxMesh({-1.2f, -0.35f, -1.2f}, {1.2f, 0.0f, 1.2f});
    if (name.starts_with("mesh/base"))
        return BoxMesh({-1.0f, -0.2f, -1.0f}, {1.0f, 0.0f, 1.0f});
    // A unit square facing +z, with v = 0 along its top edge to match images stored from the top
    // row.
    if (name == "mesh/quad") {
        MeshData quad;
        const glm::vec3 n{0, 0, 1};
        quad.vertices = {{{-0.5f, -0.5f, 0}, n, {0, 1}},
                         {{0.5f, -0.5f, 0}, n, {1, 1}},
                         {{0.5f, 0.5f, 0}, n, {1, 0}},
                         {{-0.5f, 0.5f, 0}, n, {0, 0}}};
        quad.indices = {0, 1, 2, 0, 2, 3};
        return quad;
    }
    if (name == "mesh/marker") {
        MeshData beams;
        constexpr float T = 0.06f; // half a beam's thickness
        // Four beams along each of three axes make the cube's 12 edges. For axis 0 with a = -1 and
        // b = 1 the beam spans x -1.06..1.06, y -1.06..-0.94 and z 0.94..1.06; the extra length
        // fills the corners.
        for (int axis = 0; axis < 3; ++axis)
            for (float a : {-1.0f, 1.0f})
                for (float b : {-1.0f, 1.0f}) {
                    glm::vec3 min, max;
                    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
                    min[axis] = -1.0f - T;
                    max[axis] = 1.0f + T;
                    min[i] = a - T;
                    max[i] = a + T;
                    min[j] = b - T;
                    max[j] = b + T;
                    Append(beams, BoxMesh(min, max));
                }
        return beams;
    }
    return BoxMesh(glm::vec3(-1.0f), glm::vec3(1.0f));
}

} // namespace quadlo::platform
