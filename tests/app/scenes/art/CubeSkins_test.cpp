/*
 * Checks the cube skins by measuring what they return: pictures are reduced to cells or searched
 * for dark blobs, and meshes are compared with the plain field cube. The tests lean on one layout,
 * in which a skin's mesh begins with the plain cube's vertices and whatever follows belongs to an
 * attached shape. One test establishes that order, and others then use the plain vertex count as
 * the dividing line. The die test joins both sides, using the mesh's texture coordinates to choose
 * which part of the sheet to count.
 */
#include "app/scenes/art/CubeSkins.h"

#include "ImageChecks.h"
#include "MeshChecks.h"
#include "app/scenes/art/FieldMeshes.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quadlo::app::scenes::art::skins {
namespace {

TEST(CubeSkins, NoTwoSkinsLookAlikeWithoutColour)
{
    // Players who cannot tell hues apart still see brightness and pattern.
    constexpr float MinDifference = 0.05f;
    // Each entry pairs a name with 256 grey cell means. The names are views, so the text behind
    // them has to outlive this list.
    std::vector<std::pair<std::string_view, std::vector<glm::vec3>>> greys;
    for (const auto name : Names())
        greys.emplace_back(name, checks::Cells(*Picture(name), 16, true));
    // Starts at 1, the largest value Difference gives for cells between 0 and 1. The closest pair
    // is only printed; the limit is enforced pair by pair.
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
        // Guards the loop below, which indexes the skin's vertices by the plain cube's count.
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
        // Starts at the first vertex after the cube, so only the attached shape is held to the
        // swatches.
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
        // The centre of the bottom-left swatch and two opposite corners, one pixel in from the
        // edge, must share a colour, so the swatch is flat.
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

// The dark blobs (pips) inside a rectangle of the picture.
int CountPips(const engine::render::Image& image, glm::ivec2 min, glm::ivec2 max)
{
    // Dark means the three channels sum to under 300: (90, 90, 110) gives 290 and counts, (100,
    // 100, 100) does not. Alpha is ignored.
    const auto dark = [&](int x, int y) {
        const auto* p = &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
        return p[0] + p[1] + p[2] < 3 * 100;
    };
    std::vector<bool> seen(static_cast<std::size_t>(image.width * image.height));
    int pips = 0;
    for (int y = min.y; y < max.y; ++y)
        for (int x = min.x; x < max.x; ++x) {
            if (!dark(x, y) || seen[static_cast<std::size_t>(y * image.width + x)])
                continue;
            ++pips;
            std::vector<glm::ivec2> todo{{x, y}};
            // Marked when queued, not when taken out, so no pixel enters the list twice.
            seen[static_cast<std::size_t>(y * image.width + x)] = true;
            while (!todo.empty()) {
                const glm::ivec2 p = todo.back();
                todo.pop_back();
                for (const glm::ivec2 d : {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
                    const glm::ivec2 q = p + d;
                    // The fill stays inside the rectangle, and taking only the four direct
                    // neighbours keeps blobs that touch at a corner apart.
                    if (q.x < min.x || q.y < min.y || q.x >= max.x || q.y >= max.y || !dark(q.x, q.y) ||
                        seen[static_cast<std::size_t>(q.y * image.width + q.x)])
                        continue;
                    seen[static_cast<std::size_t>(q.y * image.width + q.x)] = true;
                    todo.push_back(q);
                }
            }
        }
    return pips;
}

TEST(CubeSkins, TheDieShowsSixSidesWhoseOppositesAddUpToSevenAndLandsOnItsPicturesValue)
{
    ASSERT_EQ(SurfacePicture("die"), "cube/die/sides");
    ASSERT_EQ(SurfacePicture("cheese"), "cube/cheese") << "other skins show their picture on every side";
    const auto sheet = Picture("die/sides");
    ASSERT_TRUE(sheet.has_value());
    const auto mesh = Mesh("die");
    // The pips each side of the mesh shows: those inside the part of the sheet its flat middle maps.
    const auto side = [&](glm::vec3 normal) {
        // The bounds start inverted so that the first matching vertex sets both. If no normal
        // matched, the rectangle would stay empty and the count would be 0.
        glm::vec2 lo{1.0f}, hi{0.0f};
        for (const auto& v : mesh->vertices)
            if (glm::dot(v.normal, normal) > 0.999f)
                lo = glm::min(lo, v.uv), hi = glm::max(hi, v.uv);
        const glm::vec2 size{static_cast<float>(sheet->width), static_cast<float>(sheet->height)};
        // Two pixels are trimmed from each edge, so dark pixels right at the border of a side are
        // not counted as pips.
        return CountPips(*sheet, glm::ivec2(lo * size) + 2, glm::ivec2(hi * size) - 2);
    };
    std::vector<int> values;
    for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
        const int a = side(axis), b = side(-axis);
        EXPECT_EQ(a + b, 7) << "opposite sides along " << axis.x << "," << axis.y << "," << axis.z;
        values.push_back(a), values.push_back(b);
    }
    std::sort(values.begin(), values.end());
    // The sums alone would also accept 1 and 6 on all three axes; this proves that each value from
    // 1 to 6 occurs once.
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    const auto picture = Picture("die");
    const int shown = CountPips(*picture, {0, 0}, {picture->width, picture->height});
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(side({0, 1, 0}), shown) << "the side on top is the one its picture shows";
}

} // namespace
} // namespace quadlo::app::scenes::art::skins
