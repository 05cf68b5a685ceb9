/*
 * Compares the stage backdrops with one another and checks their sizes and that no pixel lets
 * anything through. Each picture is reduced to coarse cells before it is compared, once for the
 * full pictures and once for the previews, so a stage must be recognisable in both.
 */
#include "app/scenes/art/Backgrounds.h"

#include "ImageChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::app::scenes::art::backgrounds {
namespace {

TEST(Backgrounds, EveryStageHasABackdropOfItsOwn)
{
    constexpr float MinDifference = 0.04f;
    for (const bool preview : {false, true}) {
        std::vector<std::pair<std::string_view, std::vector<glm::vec3>>> looks;
        for (const auto name : Names()) {
            const auto picture = preview ? Preview(name) : Picture(name);
            ASSERT_TRUE(picture.has_value()) << name;
            EXPECT_EQ(picture->width, preview ? PreviewWidth : Width);
            EXPECT_EQ(picture->height, preview ? PreviewHeight : Height);
            looks.emplace_back(name, checks::Cells(*picture, 12, false));
        }
        // Starting j after i takes each pair once and leaves out a picture against itself.
        for (std::size_t i = 0; i < looks.size(); ++i)
            for (std::size_t j = i + 1; j < looks.size(); ++j)
                EXPECT_GT(checks::Difference(looks[i].second, looks[j].second), MinDifference)
                    << looks[i].first << " and " << looks[j].first << (preview ? " (previews)" : "");
    }
}

TEST(Backgrounds, BackdropsAreOpaque)
{
    // Whatever the camera clears to must not show through the sky.
    for (const auto name : Names()) {
        const auto picture = Picture(name);
        // A pixel is four bytes with alpha last, so the walk starts at 3 and steps by 4.
        for (std::size_t i = 3; i < picture->rgba.size(); i += 4)
            ASSERT_EQ(picture->rgba[i], 255) << name;
    }
}

} // namespace
} // namespace quadlo::app::scenes::art::backgrounds
