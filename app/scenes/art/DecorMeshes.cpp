/*
 * Builds three decorative meshes in code and hands one out by name. Mesh is the way in: it
 * compares the name with the three it knows and runs the matching builder, which fills a local
 * MeshBuilder and takes the result out of it, so nothing is shared or kept between calls.
 */
#include "app/scenes/art/DecorMeshes.h"

#include "app/scenes/art/MeshBuilder.h"

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <vector>

namespace quadlo::app::scenes::art::decor {
namespace {

engine::render::MeshData Cloud()
{
    struct Puff {
        glm::vec3 centre;
        float radius;
    };
    // The lowest points lie close together, between y = -0.5 (0.1 - 0.6) and -0.53 (-0.15 - 0.38),
    // which is what makes the underside look flat.
    static constexpr Puff Puffs[] = {{{-0.6f, -0.1f, 0.0f}, 0.4f},
                                     {{0.0f, 0.1f, 0.0f}, 0.6f},
                                     {{0.6f, -0.1f, 0.05f}, 0.42f},
                                     {{0.25f, -0.15f, 0.35f}, 0.38f},
                                     {{-0.3f, -0.15f, -0.3f}, 0.36f}};
    MeshBuilder builder;
    for (const Puff& p : Puffs)
        builder.Sphere(p.centre, p.radius, 16, UvRegion::At({0.5f, 0.5f}));
    return builder.Take();
}

engine::render::MeshData Crystal()
{
    // Pointed at both ends; the long middle leans its facets out a little.
    const glm::vec2 lower = glm::normalize(glm::vec2(0.4f, -0.35f));
    const glm::vec2 upper = glm::normalize(glm::vec2(0.4f, 0.35f));
    MeshBuilder builder;
    // The points at y = -0.6 and y = 0.5 appear twice with different normals, so the shading
    // breaks there instead of blending across the edge.
    builder.Revolve({{0.0f, -1.0f, {0, -1}},
                     {0.35f, -0.6f, lower},
                     {0.35f, -0.6f, {1, 0}},
                     {0.4f, 0.5f, {1, 0}},
                     {0.4f, 0.5f, upper},
                     {0.0f, 1.0f, {0, 1}}},
                    6, {}, 0.4f);
    return builder.Take();
}

engine::render::MeshData Orbit()
{
    constexpr float Tube = 0.025f;
    std::vector<ProfilePoint> profile;
    // Nine points for eight steps: i = 8 lands on the position of i = 0 again and closes the tube,
    // while i = 2 is its outermost point at 1.025.
    for (int i = 0; i <= 8; ++i) {
        // Round the tube's cross-section from its bottom, outwards, over the top and back.
        const float a = -glm::half_pi<float>() + glm::two_pi<float>() * static_cast<float>(i) / 8.0f;
        const glm::vec2 n{std::cos(a), std::sin(a)};
        profile.push_back({1.0f + Tube * n.x, Tube * n.y, n});
    }
    MeshBuilder builder;
    builder.Revolve(profile, 96, {}, 1.0f + Tube);
    return builder.Take();
}

} // namespace

std::optional<engine::render::MeshData> Mesh(std::string_view name)
{
    if (name == "mesh/cloud")
        return Cloud();
    if (name == "mesh/crystal")
        return Crystal();
    if (name == "mesh/orbit")
        return Orbit();
    return std::nullopt;
}

} // namespace quadlo::app::scenes::art::decor
