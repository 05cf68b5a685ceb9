/*
 * Measures the field's shapes through their vertices: bounding boxes, distances from the vertical
 * axis, normals and texture coordinates are compared with the sizes that cubes, plates and bases
 * must share to fit together. BoundsOf supplies the boxes. Plates have their top at height zero
 * and sized bases have theirs one plate thickness lower, while the unit bases keep theirs at zero.
 */
#include "app/scenes/art/FieldMeshes.h"

#include "MeshChecks.h"

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <limits>

namespace quadlo::app::scenes::art::field {
namespace {

// Starts inverted, with min at the largest float and max at the lowest, so the first vertex
// replaces both. A mesh with no vertices leaves it inverted.
struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
};

Bounds BoundsOf(const engine::render::MeshData& mesh)
{
    Bounds b;
    for (const auto& v : mesh.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

constexpr float Eps = 1e-4f;

TEST(FieldMeshes, EveryShapeIsClosedAndFacesOutwards)
{
    checks::ExpectSoundMesh(Cube(), "cube", true);
    checks::ExpectSoundMesh(Plate(), "plate", true);
    checks::ExpectSoundMesh(Marker(), "marker", true);
    checks::ExpectSoundMesh(Quad(), "quad", false);
    for (const int columns : {1, 7, 16})
        for (const float spacing : {2.4f, 2.6f}) {
            checks::ExpectSoundMesh(BaseRow(columns, spacing), "row", true);
            checks::ExpectSoundMesh(BaseRing(columns, spacing), "ring", true);
        }
}

// A sharp cube's corners lie sqrt(3), about 1.732, from the centre. Requiring less than about
// 1.682 proves that they are cut, while the bounds still reach 1 on each axis.
TEST(FieldMeshes, CubeAndMarkerFillTheirCellExactly)
{
    for (const auto& mesh : {Cube(), Marker()}) {
        const Bounds b = BoundsOf(mesh);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.min[axis], -1.0f, Eps);
            EXPECT_NEAR(b.max[axis], 1.0f, Eps);
        }
    }
    // The bevel: no vertex near a sharp corner, the flat of each face reaching 1 - radius.
    for (const auto& v : Cube().vertices)
        EXPECT_LT(glm::length(v.position), std::sqrt(3.0f) - 0.05f);
}

TEST(FieldMeshes, CubeFacesShowThePictureUprightFromOutside)
{
    // A picture's top row (v = 0) is up on the side faces; its left (u = 0) is on the left as
    // the face is seen from outside.
    struct Case {
        glm::vec3 normal;
        glm::vec3 right;
        glm::vec3 up;
    };
    // In each case right equals cross(up, normal), which keeps the picture unmirrored from
    // outside. The top and bottom faces have no natural up, so they take -z and +z.
    const Case cases[] = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
                          {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    const auto cube = Cube();
    for (const auto& c : cases) {
        int seen = 0;
        for (const auto& v : cube.vertices) {
            if (glm::dot(v.normal, c.normal) < 0.999f)
                continue; // only the flat middle
            ++seen;
            // On the +z face, a vertex at x = -0.8, y = 0.8 must have u = 0.5 * (-0.8 + 1) = 0.1
            // and v = 0.5 * (1 - 0.8) = 0.1, near the picture's top left.
            EXPECT_NEAR(v.uv.x, 0.5f * (glm::dot(v.position, c.right) + 1.0f), Eps);
            EXPECT_NEAR(v.uv.y, 0.5f * (1.0f - glm::dot(v.position, c.up)), Eps);
        }
        // Exactly the four corners of the flat middle; zero would mean the checks above never ran.
        EXPECT_EQ(seen, 4);
    }
}

TEST(FieldMeshes, PlateIsALowSlabJustWiderThanACubeWithItsTopAtZero)
{
    const Bounds b = BoundsOf(Plate());
    EXPECT_NEAR(b.max.y, 0.0f, Eps);
    EXPECT_GT(b.min.y, -0.6f);
    EXPECT_GT(b.max.x, 1.05f);
    EXPECT_LT(b.max.x, 1.4f);
    EXPECT_NEAR(b.max.x, b.max.z, Eps);
}

TEST(FieldMeshes, BasesReachUnderEveryPlateOfTheirField)
{
    for (const int columns : {7, 8, 12, 16})
        for (const float spacing : {2.4f, 2.5f, 2.6f}) {
            SCOPED_TRACE(std::to_string(columns) + " columns " + std::to_string(spacing) + " apart");
            const Bounds row = BoundsOf(BaseRow(columns, spacing));
            // Columns are centred on zero, so 7 columns 2.4 apart put the outer plate centres at
            // 0.5 * 6 * 2.4 = 7.2, and half a plate comes on top.
            const float outer = 0.5f * static_cast<float>(columns - 1) * spacing + PlateHalfWidth;
            EXPECT_GT(row.max.x, outer);
            EXPECT_LT(row.min.x, -outer);
            EXPECT_GT(row.max.z, PlateHalfWidth);
            EXPECT_NEAR(row.max.y, -PlateThickness, Eps);

            // Plates of a ring stand on the circle of columns * spacing / 2 pi, as the field places them.
            const float radius = static_cast<float>(columns) * spacing / glm::two_pi<float>();
            const auto ring = BaseRing(columns, spacing);
            float nearest = std::numeric_limits<float>::max(), farthest = 0.0f;
            for (const auto& v : ring.vertices) {
                const float r = glm::length(glm::vec2(v.position.x, v.position.z));
                nearest = std::min(nearest, r);
                farthest = std::max(farthest, r);
            }
            // For 7 columns 2.4 apart the radius is 16.8 / 6.283, about 2.67; the ring needs
            // vertices more than half a plate inside and outside it.
            EXPECT_LT(nearest, radius - PlateHalfWidth);
            EXPECT_GT(farthest, radius + PlateHalfWidth);
            EXPECT_NEAR(BoundsOf(ring).max.y, -PlateThickness, Eps);
        }
}

TEST(FieldMeshes, BaseNamesCarryTheFieldsShape)
{
    EXPECT_EQ(BaseRowName(7, 2.4f), "mesh/base-row/7/2.4");
    EXPECT_EQ(BaseRingName(16, 2.6f), "mesh/base-ring/16/2.6");
    const auto named = BaseByName(BaseRingName(11, 2.6f));
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->vertices.size(), BaseRing(11, 2.6f).vertices.size());
    EXPECT_EQ(BoundsOf(*named).max.x, BoundsOf(BaseRing(11, 2.6f)).max.x);
    // Without a spacing in the name, the result must match a spacing of 2.4.
    EXPECT_EQ(BoundsOf(*BaseByName("mesh/base-row/9")).max.x, BoundsOf(BaseRow(9, 2.4f)).max.x);
}

TEST(FieldMeshes, UnitBasesSpanOneEachWayWithTheirTopAtZero)
{
    // A field scales these on their node: x and z to its size, y kept.
    for (const char* name : {"mesh/base-row", "mesh/base-ring"}) {
        SCOPED_TRACE(name);
        const auto mesh = BaseByName(name);
        ASSERT_TRUE(mesh.has_value());
        checks::ExpectSoundMesh(*mesh, name, true);
        const Bounds b = BoundsOf(*mesh);
        // Only x and z; height is checked separately because scaling leaves it alone.
        for (const int axis : {0, 2}) {
            EXPECT_NEAR(b.min[axis], -1.0f, 1e-3f);
            EXPECT_NEAR(b.max[axis], 1.0f, 1e-3f);
        }
        EXPECT_NEAR(b.max.y, 0.0f, Eps);
        EXPECT_NEAR(b.min.y, -BaseThickness, Eps);
    }
}

} // namespace
} // namespace quadlo::app::scenes::art::field
