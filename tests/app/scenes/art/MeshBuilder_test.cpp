/*
 * Checks the solids MeshBuilder produces by building them, taking the mesh and measuring it.
 * ExpectSoundMesh covers indices, normals, winding and closedness, while Volume shows whether the
 * shape has the intended size. The other tests cover Transform, which works on the vertices added
 * since a Mark, and the mapping of a texture region onto box faces.
 */
#include "app/scenes/art/MeshBuilder.h"

#include "MeshChecks.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace quadlo::app::scenes::art {
namespace {

// Sums the signed volumes of the tetrahedra between the origin and each triangle. Parts outside
// the solid cancel out, so the origin may lie anywhere, but the result means a volume only for a
// closed mesh with consistent winding. Triangles turned inward make it negative.
float Volume(const engine::render::MeshData& mesh)
{
    float volume = 0.0f;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
        volume += glm::dot(mesh.vertices[mesh.indices[t]].position,
                           glm::cross(mesh.vertices[mesh.indices[t + 1]].position,
                                      mesh.vertices[mesh.indices[t + 2]].position)) /
            6.0f;
    return volume;
}

TEST(MeshBuilder, SolidsAreClosedOutwardAndOfTheirSize)
{
    const float pi = glm::pi<float>();
    const UvRegion swatch = UvRegion::At({0.5f, 0.5f});
    struct Case {
        const char* name;
        std::function<void(MeshBuilder&)> build;
        float volume; // what the smooth solid holds; facets hold a little less
    };
    const Case cases[] = {
        {"box",
         [](MeshBuilder& b) {
             // The second argument holds half extents: the sides are 2, 1 and 4, hence a volume of
             // 8.
             b.RoundedBox({1, 2, 3}, {1, 0.5f, 2}, 0.0f, 0);
         },
         8.0f},
        {"rounded box",
         [](MeshBuilder& b) {
             // With half extent 1 and radius 0.2 the inner box has sides of 2 - 2 * 0.2 = 1.6. The
             // four terms below add up to about 7.8, against 8 for the sharp box.
             b.RoundedBox({0, 0, 0}, {1, 1, 1}, 0.2f, 4);
         },
         // inner box, six face slabs, twelve quarter cylinders, eight eighths of a sphere
         1.6f * 1.6f * 1.6f + 6 * 1.6f * 1.6f * 0.2f + 12 * pi * 0.04f / 4 * 1.6f + 4.0f / 3.0f * pi * 0.008f},
        {"tilted cylinder",
         [&](MeshBuilder& b) {
             // The axis from (0, 0, 0) to (1, 2, 2) has length sqrt(1 + 4 + 4) = 3, the height in
             // the expected volume. A slanted axis also exercises the choice of directions across
             // it.
             b.Cylinder({0, 0, 0}, {1, 2, 2}, 0.5f, 48, swatch);
         },
         pi * 0.25f * 3.0f},
        {"cone",
         [&](MeshBuilder& b) {
             b.Cone({1, 1, 1}, {1, 0, 1}, 1.0f, 48, swatch);
         },
         pi / 3.0f},
        {"sphere",
         [&](MeshBuilder& b) {
             b.Sphere({0, 3, 0}, 2.0f, 48, swatch);
         },
         4.0f / 3.0f * pi * 8.0f},
    };
    for (const auto& c : cases) {
        MeshBuilder builder;
        c.build(builder);
        const auto mesh = builder.Take();
        checks::ExpectSoundMesh(mesh, c.name, true);
        // The 2 percent margin is for the facets: a 48-sided polygon inscribed in a circle has
        // about 0.3 percent less area than the circle.
        EXPECT_NEAR(Volume(mesh), c.volume, 0.02f * c.volume) << c.name;
    }
}

TEST(MeshBuilder, TransformMovesOnlyWhatCameAfterTheMarkAndKeepsNormalsUnit)
{
    MeshBuilder builder;
    builder.RoundedBox({0, 0, 0}, {1, 1, 1}, 0.0f, 0);
    // The mark is used below as a vertex index: vertices before it belong to the first box, those
    // from it on to the second.
    const std::size_t mark = builder.Mark();
    builder.RoundedBox({0, 0, 0}, {1, 1, 1}, 0.0f, 0);
    // Squashed and turned: normals need the inverse transpose, not the transform itself.
    builder.Transform(mark,
                      glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)) *
                          glm::rotate(glm::mat4(1.0f), 0.7f, glm::vec3(0, 0, 1)) *
                          glm::scale(glm::mat4(1.0f), glm::vec3(3, 0.2f, 1)));
    const auto mesh = builder.Take();
    checks::ExpectSoundMesh(mesh, "two boxes", true);
    // The corners of the untouched box lie sqrt(3) from the origin, so a vertex caught by the
    // transform would show up here.
    for (std::size_t i = 0; i < mark; ++i)
        EXPECT_LE(glm::length(mesh.vertices[i].position), std::sqrt(3.0f) + 1e-4f);
    // Scaled and turned, the second box reaches 3 * cos(0.7) + 0.2 * sin(0.7), about 2.4, to
    // either side of x = 5. It therefore starts near 2.6, clear of the first box, and the two
    // share no edges in the closedness check.
    for (std::size_t i = mark; i < mesh.vertices.size(); ++i)
        EXPECT_GT(mesh.vertices[i].position.x, 1.5f);
    // The scale multiplies the second volume by 3 * 0.2 * 1 = 0.6, while turning and moving leave
    // it alone: 8 + 4.8 = 12.8.
    EXPECT_NEAR(Volume(mesh), 8.0f + 8.0f * 3.0f * 0.2f, 1e-3f);
}

TEST(MeshBuilder, FacesMapTheirTextureRegionOnce)
{
    MeshBuilder builder;
    builder.RoundedBox({0, 0, 0}, {1, 1, 1}, 0.0f, 0, {{0.5f, 0.25f}, {0.75f, 0.5f}});
    // On a sharp box each vertex is a face corner, so its coordinates must be corners of the
    // region. A face that repeated or subdivided the region would give other values.
    for (const auto& v : builder.Take().vertices) {
        EXPECT_TRUE(v.uv.x == 0.5f || v.uv.x == 0.75f) << v.uv.x;
        EXPECT_TRUE(v.uv.y == 0.25f || v.uv.y == 0.5f) << v.uv.y;
    }
}

} // namespace
} // namespace quadlo::app::scenes::art
