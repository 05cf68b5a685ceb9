/*
 * Checks that flag pictures share one size, differ pairwise in colour, and exist for a fixed list
 * of countries.
 */
#include "app/scenes/art/Flags.h"

#include "ImageChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::app::scenes::art::flags {
namespace {

TEST(Flags, EveryCountryHasAFlagOfItsOwn)
{
    constexpr float MinDifference = 0.04f;
    // Australia and New Zealand share their design in real life; theirs differ in the stars only.
    constexpr float MinSisterDifference = 0.01f;
    std::vector<std::pair<std::string, std::vector<glm::vec3>>> looks;
    auto codes = Codes();
    // Adds the picture for unknown codes, so that it too must differ from each country's flag.
    codes.push_back("unknown");
    for (const auto code : codes) {
        const auto picture = Picture(code);
        ASSERT_TRUE(picture.has_value()) << code;
        EXPECT_EQ(picture->width, Width);
        EXPECT_EQ(picture->height, Height);
        // Colour is kept here, since flags with the same layout may differ in hue alone.
        looks.emplace_back(std::string(code), checks::Cells(*picture, 12, false));
    }
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j) {
            // Matches this order only, so it relies on AU coming before NZ in Codes(); the other
            // way round, the pair would be held to 0.04 instead of 0.01.
            const bool sisters = looks[i].first == "AU" && looks[j].first == "NZ";
            EXPECT_GT(checks::Difference(looks[i].second, looks[j].second),
                      sisters ? MinSisterDifference : MinDifference)
                << looks[i].first << " and " << looks[j].first;
        }
}

TEST(Flags, CoverTheCountriesBotsPlayFor)
{
    // The server's computer players come from these countries.
    for (const char* code : {"DE", "US", "FR", "BR", "JP", "ES", "IT", "PL", "SE", "NL",
                             "GB", "CA", "MX", "TR", "KR", "IN", "PT", "AR", "NO", "AU"})
        EXPECT_TRUE(Picture(code).has_value()) << code;
}

} // namespace
} // namespace quadlo::app::scenes::art::flags
