/*
 * Loads the pack catalogue from a folder and checks both outcomes. One test reads the shipped
 * assets and compares their packs, in order, with a fixed price list; the other writes small
 * broken files to a folder of its own and expects a CatalogueError whose text names the faulty
 * entry. A change to the shipped packs therefore has to be made here too.
 */
#include "protocol/PackCatalogue.h"

#include <string>

#include <gtest/gtest.h>

#include "protocol/CatalogueError.h"
#include "tests/protocol/CatalogueFixture.h"

namespace quadlo::wire {
namespace {

using TempFolder = fixtures::CatalogueFolder;

TEST(PackCatalogue, ShippedPacksCarryTheirGoldAndBothStoreIds)
{
    const auto catalogue = PackCatalogue::Load(DefaultAssetsDir());
    struct Expected {
        const char* id;
        int gold;
    };
    const Expected expected[] = {
        {"gold_tier2", 12500}, {"gold_tier5", 32500}, {"gold_tier10", 70000}, {"gold_tier20", 160000}};
    // Stops the test on a different count, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(catalogue.packs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& pack = catalogue.packs[i];
        EXPECT_EQ(pack.id, expected[i].id);
        EXPECT_EQ(pack.gold, expected[i].gold);
        // Both store ids end in the pack id without its "gold_" prefix: "gold_tier2" leaves
        // "tier2", so the ids must end in "gold.tier2".
        const std::string tier = pack.id.substr(std::string("gold_").size());
        EXPECT_EQ(pack.googlePlayId, "com.morvane.quadlo.google.gold." + tier);
        EXPECT_EQ(pack.appleAppStoreId, "com.morvane.quadlo.ios.gold." + tier);
    }
    ASSERT_NE(catalogue.Find("gold_tier10"), nullptr);
    EXPECT_EQ(catalogue.Find("gold_tier10")->gold, 70000);
    EXPECT_EQ(catalogue.Find("gold_tier3"), nullptr);
}

TEST(PackCatalogue, RefusesPacksThatCannotBeSoldNamingTheEntry)
{
    struct Case {
        const char* packs;
        const char* problem;
    };
    const Case cases[] = {
        {R"([{"id": "p", "gold": 0, "storeIds": {"GooglePlay": "g", "AppleAppStore": "a"}}])",
         "packs[0].gold: must be at least 1"},
        {R"([{"id": "p", "gold": 5, "storeIds": {"GooglePlay": "g"}}])", "packs[0].storeIds.AppleAppStore: missing"},
        {R"([{"id": "p", "gold": 5, "storeIds": "g"}])", "packs[0].storeIds: expected an object, found string"},
        {R"([{"id": "p", "gold": 5, "storeIds": {"GooglePlay": "g", "AppleAppStore": "a"}},
             {"id": "p", "gold": 6, "storeIds": {"GooglePlay": "h", "AppleAppStore": "b"}}])",
         "packs[1].id: \"p\" appears more than once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packs);
        TempFolder dir;
        dir.Write(PackCatalogue::FileName, std::string(R"({"packs": )") + c.packs + "}");
        try {
            PackCatalogue::Load(dir.Path());
            // Reached only when Load returns normally; without it a bad file that was accepted
            // would pass the test unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const CatalogueError& error) {
            EXPECT_EQ(error.Problem(), c.problem);
        }
    }
}

} // namespace
} // namespace quadlo::wire
