/*
 * Checks that the named decor meshes are sound and of about unit size, and that the orbit hugs a
 * unit circle in the xz plane.
 */
#include "app/scenes/art/DecorMeshes.h"

#include "MeshChecks.h"

#include <glm/common.hpp>
#include <gtest/gtest.h>

namespace quadlo::app::scenes::art::decor {
namespace {

TEST(DecorMeshes, EachIsClosedAndReachesAboutOneAlongItsLongestSide)
{
    for (const char* name : {"mesh/cloud", "mesh/crystal", "mesh/orbit"}) {
        const auto mesh = Mesh(name);
        ASSERT_TRUE(mesh.has_value()) << name;
        checks::ExpectSoundMesh(*mesh, name, true);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : mesh->vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // Takes the farther side from the origin on each axis, so x from -0.95 to 0.4 reaches
        // 0.95; an off-centre mesh is measured by its far side.
        const glm::vec3 reach = glm::max(glm::abs(lo), glm::abs(hi));
        const float longest = glm::max(reach.x, glm::max(reach.y, reach.z));
        EXPECT_GT(longest, 0.9f) << name;
        EXPECT_LT(longest, 1.1f) << name;
    }
    // An unknown name gives an empty result.
    EXPECT_FALSE(Mesh("mesh/comet").has_value());
}

TEST(DecorMeshes, TheOrbitIsAThinRingOfRadiusOne)
{
    const auto orbit = Mesh("mesh/orbit");
    for (const auto& v : orbit->vertices) {
        EXPECT_NEAR(glm::length(glm::vec2(v.position.x, v.position.z)), 1.0f, 0.03f);
        EXPECT_LT(std::abs(v.position.y), 0.03f);
    }
}

} // namespace
} // namespace quadlo::app::scenes::art::decor
