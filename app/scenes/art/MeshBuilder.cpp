/*
 * Appends solid parts to one triangle mesh. Boxes are built face by face in place; cylinders,
 * cones and spheres are profiles that Revolve turns around the y axis at the origin, after which
 * Transform moves the vertices added since the caller's mark. Indices count from the start of the
 * whole mesh, so parts can follow one another freely. Triangles run counter-clockwise seen from
 * outside, and a point is stored more than once where surfaces meeting there need different
 * normals or texture coordinates.
 */
#include "app/scenes/art/MeshBuilder.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace quadlo::app::scenes::art {

std::uint32_t MeshBuilder::Vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv)
{
    _mesh.vertices.push_back({position, normal, uv});
    return static_cast<std::uint32_t>(_mesh.vertices.size() - 1);
}

void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    _mesh.indices.insert(_mesh.indices.end(), {a, b, c});
}

void MeshBuilder::RoundedBox(glm::vec3 centre, glm::vec3 half, float radius, int steps, UvRegion uv)
{
    RoundedBox(centre, half, radius, steps, {uv, uv, uv, uv, uv, uv});
}

void MeshBuilder::RoundedBox(glm::vec3 centre, glm::vec3 half, float radius, int steps,
                             const std::array<UvRegion, 6>& faces)
{
    struct Face {
        glm::vec3 normal, right, up;
    };
    // right x up = normal, so a quad walked right then up turns counter-clockwise from outside.
    static constexpr Face Faces[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    // The box that remains when the rounding is taken off; the surface lies `radius` away from it.
    // A radius above the smallest half extent would clamp this to zero and let the surface bulge
    // past the box.
    const glm::vec3 inner = glm::max(half - radius, 0.0f);
    // Grid lines along one axis: the flat middle in one step, each rounded band in even angles,
    // so neighbouring faces meet on the same points.
    const auto lines = [&](float h, float in) {
        std::vector<float> t;
        const int n = radius > 0.0f ? steps : 0;
        // Tangents give even angles as seen from the inner box. Each face covers 45 degrees of a
        // rounded edge in `steps` parts and its neighbour covers the other 45. With h 1, radius
        // 0.2 and 2 steps the positive lines are 0.8, 0.883 and 1. The max keeps the division
        // defined when n is 0.
        for (int m = n; m >= 0; --m)
            t.push_back(-(in + (h - in) * std::tan(glm::quarter_pi<float>() * m / std::max(n, 1))));
        for (int m = 0; m <= n; ++m)
            t.push_back(in + (h - in) * std::tan(glm::quarter_pi<float>() * m / std::max(n, 1)));
        if (n == 0)
            t = {-h, h};
        return t;
    };
    for (std::size_t k = 0; k < std::size(Faces); ++k) {
        const Face& f = Faces[k];
        const UvRegion& uv = faces[k];
        // An axis vector has a single entry of 1 or -1, so the dot product with its absolute value
        // picks the half extent along that axis.
        const float hn = glm::dot(glm::abs(f.normal), half);
        const float hr = glm::dot(glm::abs(f.right), half);
        const float hu = glm::dot(glm::abs(f.up), half);
        const auto tr = lines(hr, glm::dot(glm::abs(f.right), inner));
        const auto tu = lines(hu, glm::dot(glm::abs(f.up), inner));
        const auto first = static_cast<std::uint32_t>(_mesh.vertices.size());
        for (float u : tu)
            for (float r : tr) {
                const glm::vec3 p = f.normal * hn + f.right * r + f.up * u;
                // The nearest point of the inner box. Pushing out from it by `radius` leaves the
                // middle flat, rounds edges into quarter cylinders and corners into parts of a
                // sphere. With half 1 and radius 0.2, (1, 0, 1) has its core at (0.8, 0, 0.8) and
                // ends up at about (0.941, 0, 0.941).
                const glm::vec3 core = glm::clamp(p, -inner, inner);
                const glm::vec3 out = p - core;
                const float len = glm::length(out);
                glm::vec3 normal = f.normal;
                glm::vec3 position = p;
                if (radius > 0.0f && len > 0.0f) {
                    normal = out / len;
                    position = core + radius * normal;
                }
                // Uses the grid position before rounding, so the picture spans the face up to the
                // middle of its rounded edges. v is flipped because pictures start at the top row.
                const glm::vec2 st{0.5f * (r / hr + 1.0f), 0.5f * (1.0f - u / hu)};
                Vertex(centre + position, normal, uv.Map(st));
            }
        const auto w = static_cast<std::uint32_t>(tr.size());
        for (std::uint32_t j = 0; j + 1 < tu.size(); ++j)
            for (std::uint32_t i = 0; i + 1 < w; ++i) {
                const std::uint32_t a = first + j * w + i;
                Triangle(a, a + 1, a + w + 1);
                Triangle(a, a + w + 1, a + w);
            }
    }
}

void MeshBuilder::Revolve(const std::vector<ProfilePoint>& profile, int segments, UvRegion uv, float uvReach)
{
    const auto n = static_cast<std::uint32_t>(segments);
    std::vector<std::uint32_t> starts; // first vertex of each profile point's ring
    for (const ProfilePoint& p : profile) {
        starts.push_back(static_cast<std::uint32_t>(_mesh.vertices.size()));
        // A point on the axis needs one vertex, not a ring of n equal ones.
        const std::uint32_t count = p.radius > 0.0f ? n : 1;
        for (std::uint32_t s = 0; s < count; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(n);
            const glm::vec3 dir{std::cos(a), 0.0f, std::sin(a)};
            const glm::vec3 position = dir * p.radius + glm::vec3(0, p.y, 0);
            // On the axis no sideways direction is better than another, so the normal points
            // straight up or down.
            const glm::vec3 normal = p.radius > 0.0f ? glm::normalize(dir * p.normal.x + glm::vec3(0, p.normal.y, 0))
                                                     : glm::vec3(0, p.normal.y >= 0 ? 1.0f : -1.0f, 0);
            const glm::vec2 st = 0.5f + 0.5f * glm::vec2(position.x, position.z) / uvReach;
            Vertex(position, normal, uv.Map(st));
        }
    }
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        const ProfilePoint& lo = profile[k];
        const ProfilePoint& hi = profile[k + 1];
        if (lo.radius == hi.radius && lo.y == hi.y)
            continue; // a crease: same place, new normal
        // The modulo leads the last segment back to the ring's first vertex. No doubled seam is
        // needed, since texture coordinates come from x and z and do not jump there.
        const auto at = [&](std::size_t ring, std::uint32_t s) {
            return profile[ring].radius > 0.0f ? starts[ring] + s % n : starts[ring];
        };
        for (std::uint32_t s = 0; s < n; ++s) {
            if (lo.radius > 0.0f || hi.radius > 0.0f) {
                // Each strip is a quad of two triangles, and the one whose two corners would fall
                // together on the axis is left out. Towards a cone's tip just the second remains.
                if (hi.radius > 0.0f)
                    Triangle(at(k, s), at(k + 1, s), at(k + 1, s + 1));
                if (lo.radius > 0.0f)
                    Triangle(at(k, s), at(k + 1, s + 1), at(k, s + 1));
            }
        }
    }
}

namespace {

// Turns the y axis onto `axis` and moves the origin to `from`.
glm::mat4 AlongAxis(glm::vec3 from, glm::vec3 axis)
{
    // `axis` must have a length, as normalizing zero gives no direction.
    const glm::quat turn(glm::vec3(0, 1, 0), glm::normalize(axis));
    return glm::translate(glm::mat4(1.0f), from) * glm::mat4_cast(turn);
}

} // namespace

void MeshBuilder::Cylinder(glm::vec3 from, glm::vec3 to, float radius, int segments, UvRegion uv)
{
    const float h = glm::distance(from, to);
    const std::size_t mark = Mark();
    // Both rims appear twice, first with one normal and then with the other, so the edge between
    // cap and side is shaded sharp.
    Revolve({{0, 0, {0, -1}},
             {radius, 0, {0, -1}},
             {radius, 0, {1, 0}},
             {radius, h, {1, 0}},
             {radius, h, {0, 1}},
             {0, h, {0, 1}}},
            segments, uv, radius);
    Transform(mark, AlongAxis(from, to - from));
}

void MeshBuilder::Cone(glm::vec3 base, glm::vec3 tip, float radius, int segments, UvRegion uv)
{
    const float h = glm::distance(base, tip);
    // Perpendicular to the slope, which goes radius inwards over h upwards: with h 4 and radius 3
    // the normal is (0.8, 0.6).
    const glm::vec2 side = glm::normalize(glm::vec2(h, radius));
    const std::size_t mark = Mark();
    Revolve({{0, 0, {0, -1}}, {radius, 0, {0, -1}}, {radius, 0, side}, {0, h, {0, 1}}}, segments, uv, radius);
    Transform(mark, AlongAxis(base, tip - base));
}

void MeshBuilder::Sphere(glm::vec3 centre, float radius, int segments, UvRegion uv)
{
    std::vector<ProfilePoint> profile;
    const int rings = std::max(segments / 2, 2);
    for (int i = 0; i <= rings; ++i) {
        const float a = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        const glm::vec2 n{std::cos(a), std::sin(a)};
        // The poles get a radius of exactly 0 because a rounded cosine may miss it, and Revolve
        // closes the solid only there.
        profile.push_back({i == 0 || i == rings ? 0.0f : radius * n.x, radius * n.y, n});
    }
    const std::size_t mark = Mark();
    Revolve(profile, segments, uv, radius);
    Transform(mark, glm::translate(glm::mat4(1.0f), centre));
}

void MeshBuilder::Transform(std::size_t mark, const glm::mat4& transform)
{
    // The inverse transpose keeps normals perpendicular under uneven scaling, so the matrix must
    // be invertible. Index order stays as it was; a mirroring transform would turn the triangles
    // inside out.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (std::size_t i = mark; i < _mesh.vertices.size(); ++i) {
        auto& v = _mesh.vertices[i];
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        v.normal = glm::normalize(normals * v.normal);
    }
}

} // namespace quadlo::app::scenes::art
