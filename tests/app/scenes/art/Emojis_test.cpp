/*
 * Checks that emoji pictures differ pairwise in their brightness pattern and leave two opposite
 * corners fully transparent.
 */
#include "app/scenes/art/Emojis.h"

#include "ImageChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::app::scenes::art::emojis {
namespace {

TEST(Emojis, EachReadsApartWithoutColour)
{
    // Small in a chat bubble and often seen at a glance: expressions must differ in shape.
    constexpr float MinDifference = 0.02f;
    std::vector<std::pair<std::string, std::vector<glm::vec3>>> looks;
    for (const auto name : Names()) {
        const auto picture = Picture(name);
        // Stops the test before an empty result is dereferenced.
        ASSERT_TRUE(picture.has_value()) << name;
        // Cells lays pictures over black by alpha, so the transparent ground counts as black and
        // the outline takes part in the comparison.
        looks.emplace_back(std::string(name), checks::Cells(*picture, 16, true));
    }
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_GT(checks::Difference(looks[i].second, looks[j].second), MinDifference)
                << looks[i].first << " and " << looks[j].first;
}

TEST(Emojis, AreDrawnOnATransparentGround)
{
    for (const auto name : Names()) {
        const auto picture = Picture(name);
        // Four bytes a pixel with alpha last: index 3 belongs to the first pixel, the final byte
        // to the last.
        EXPECT_EQ(picture->rgba[3], 0) << name << " top left corner";
        EXPECT_EQ(picture->rgba[picture->rgba.size() - 1], 0) << name << " bottom right corner";
    }
}

} // namespace
} // namespace quadlo::app::scenes::art::emojis
