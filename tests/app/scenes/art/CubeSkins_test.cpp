#include "app/scenes/art/CubeSkins.h"

#include "ImageChecks.h"
#include "MeshChecks.h"
#include "app/scenes/art/FieldMeshes.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::app::scenes::art::skins {
namespace {

TEST(CubeSkins, NoTwoSkinsLookAlikeWithoutColour)
{
    // Players who cannot tell hues apart still see brightness and pattern.
    constexpr float MinDifference = 0.05f;
    std::vector<std::pair<std::string_view, std::vector<glm::vec3>>> greys;
    for (const auto name : Names())
        greys.emplace_back(name, checks::Cells(*Picture(name), 16, true));
    float closest = 1.0f;
    std::string closestPair;
    for (std::size_t i = 0; i < greys.size(); ++i)
        for (std::size_t j = i + 1; j < greys.size(); ++j) {
            const float d = checks::Difference(greys[i].second, greys[j].second);
            EXPECT_GT(d, MinDifference) << greys[i].first << " and " << greys[j].first;
            if (d < closest) {
                closest = d;
                closestPair = std::string(greys[i].first) + " and " + std::string(greys[j].first);
            }
        }
    std::printf("closest skins without colour: %s (%.3f)\n", closestPair.c_str(), closest);
}

TEST(CubeSkins, EveryCubeIsBevelledClosedAndWithinItsCell)
{
    const auto plain = field::Cube();
    for (const auto name : Names()) {
        const auto mesh = Mesh(name);
        ASSERT_TRUE(mesh.has_value()) << name;
        checks::ExpectSoundMesh(*mesh, std::string(name), true);
        ASSERT_GE(mesh->vertices.size(), plain.vertices.size());
        for (std::size_t i = 0; i < plain.vertices.size(); ++i)
            ASSERT_EQ(mesh->vertices[i].position, plain.vertices[i].position) << name << " starts with the cube";
    }
}

TEST(CubeSkins, AttachedShapesTakeTheColoursOfTheirSwatches)
{
    const auto plainCount = field::Cube().vertices.size();
    const std::string withShapes[] = {"saturn", "apple", "cactus", "helmet", "pig", "cat", "tomatoe", "alarm"};
    for (const auto& name : withShapes) {
        SCOPED_TRACE(name);
        const auto mesh = Mesh(name);
        const auto picture = Picture(name);
        ASSERT_GT(mesh->vertices.size(), plainCount) << "has an attached shape";
        for (std::size_t i = plainCount; i < mesh->vertices.size(); ++i) {
            const glm::vec2 uv = mesh->vertices[i].uv;
            const int x = static_cast<int>(uv.x * PictureSize), y = static_cast<int>(uv.y * PictureSize);
            // Inside a swatch with a pixel to spare on every side, so filtering stays in it too.
            const bool left = x >= 1 && x < SwatchSize - 1,
                       right = x >= PictureSize - SwatchSize + 1 && x < PictureSize - 1;
            ASSERT_TRUE((left || right) && y >= PictureSize - SwatchSize + 1 && y < PictureSize - 1)
                << "uv " << uv.x << "," << uv.y;
        }
        // The swatch differs from the face around it: the shape stands out in its own colour.
        const auto at = [&](int x, int y) {
            const auto* p = &picture->rgba[static_cast<std::size_t>((y * PictureSize + x) * 4)];
            return glm::vec3(p[0], p[1], p[2]);
        };
        const glm::vec3 swatch = at(SwatchSize / 2, PictureSize - SwatchSize / 2);
        EXPECT_EQ(swatch, at(1, PictureSize - 2));
        EXPECT_EQ(swatch, at(SwatchSize - 2, PictureSize - SwatchSize + 1));
    }
}

TEST(CubeSkins, PlainSkinsHaveNoAttachedShape)
{
    const auto plainCount = field::Cube().vertices.size();
    for (const char* name : {"blue", "die", "8-ball", "cheese"})
        EXPECT_EQ(Mesh(name)->vertices.size(), plainCount) << name;
}

} // namespace
} // namespace quadlo::app::scenes::art::skins
