#pragma once

#include "engine/render/Image.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <vector>

namespace quadlo::app::scenes::art {

// Where a part's faces take their texture coordinates: each face's 0..1 square mapped into
// this rectangle of the picture (u right, v down from the picture's top row). A rectangle of
// no size gives the whole part one texel: the swatch of a single colour.
struct UvRegion {
    glm::vec2 min{0.0f, 0.0f};
    glm::vec2 max{1.0f, 1.0f};

    static UvRegion At(glm::vec2 uv) { return {uv, uv}; }
    glm::vec2 Map(glm::vec2 uv) const { return min + uv * (max - min); }
};

// One point of a profile turned around the y axis: distance from the axis, height, and the
// outward normal in that plane. A point on the axis (radius 0) closes the solid there.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal; // (radial, up)
};

// Builds closed, outward-facing solids into one mesh, each added part watertight on its own
// (every edge shared by exactly two triangles once equal positions are merged).
class MeshBuilder {
public:
    // A box of half extents `half` centred on `centre`, its edges rounded with `radius` in
    // `steps` segments per quarter turn. Each face maps its texture region once, upright on the
    // side faces (top of the picture towards +y), as seen from outside.
    void RoundedBox(glm::vec3 centre, glm::vec3 half, float radius, int steps, UvRegion uv = {});
    // The same with a region per face, in the order +z, -z, +x, -x, +y, -y (a die's sides).
    void RoundedBox(glm::vec3 centre, glm::vec3 half, float radius, int steps, const std::array<UvRegion, 6>& faces);
    // `profile` from bottom to top, turned around the y axis in `segments` steps; the texture is
    // projected from above onto `uv` across `uvReach` (the solid's largest radius).
    void Revolve(const std::vector<ProfilePoint>& profile, int segments, UvRegion uv = {}, float uvReach = 1.0f);
    void Cylinder(glm::vec3 from, glm::vec3 to, float radius, int segments, UvRegion uv);
    void Cone(glm::vec3 base, glm::vec3 tip, float radius, int segments, UvRegion uv);
    void Sphere(glm::vec3 centre, float radius, int segments, UvRegion uv);

    // Vertices added from `mark` on move by `transform` (normals follow, kept unit length).
    std::size_t Mark() const { return _mesh.vertices.size(); }
    void Transform(std::size_t mark, const glm::mat4& transform);

    engine::render::MeshData Take() { return std::move(_mesh); }

private:
    std::uint32_t Vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    engine::render::MeshData _mesh;
};

} // namespace quadlo::app::scenes::art
