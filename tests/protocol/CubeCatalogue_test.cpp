/*
 * Tests loading of the cube skin list, first with small texts in a temporary folder and then with
 * the shipped file. Load takes the folder, not the file, and returns the skins in file order.
 * Entries that break a rule make it throw a CatalogueError whose problem names the entry by its
 * index and key.
 */
#include "protocol/CubeCatalogue.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "protocol/CatalogueError.h"
#include "tests/protocol/CatalogueFixture.h"

namespace quadlo::wire {
namespace {

using TempFolder = fixtures::CatalogueFolder;

TEST(CubeCatalogue, KeepsFileOrderAndPricesUnsetSkinsAt100)
{
    TempFolder dir;
    dir.Write(CubeCatalogue::FileName, R"({"cubes": [ {"id": 3, "picture": "cube/a"},
                                                      {"id": 1, "cost": 0, "picture": "cube/b"} ]})");
    // Ids 3 and 1 are out of numeric order on purpose, so sorting would show. An absent cost
    // becomes 100, while a written 0 stays 0.
    auto cubes = CubeCatalogue::Load(dir.Path()).cubes;
    ASSERT_EQ(cubes.size(), 2u);
    EXPECT_EQ(cubes[0].id, 3);
    EXPECT_EQ(cubes[0].cost, 100);
    EXPECT_EQ(cubes[1].id, 1);
    EXPECT_EQ(cubes[1].cost, 0);
    EXPECT_EQ(cubes[1].picture, "cube/b");
}

TEST(CubeCatalogue, RefusesSkinsThatCannotBeSoldNamingTheEntry)
{
    struct Case {
        const char* cubes;
        const char* problem;
    };
    // For a repeated id the later entry gets the blame: both entries have id 1, and the message
    // points to cubes[1]. A price of 0 is allowed, but one below it is not.
    const Case cases[] = {
        {R"([{"id": 1, "picture": "a"}, {"id": 1, "picture": "b"}])", "cubes[1].id: 1 appears more than once"},
        {R"([{"id": -2, "picture": "a"}])", "cubes[0].id: must not be negative"},
        {R"([{"id": 0, "cost": -100, "picture": "a"}])", "cubes[0].cost: must not be negative"},
        {R"([{"id": 0, "cost": "free", "picture": "a"}])", "cubes[0].cost: expected an integer, found string"},
        {R"([{"id": 0}])", "cubes[0].picture: missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cubes);
        TempFolder dir;
        dir.Write(CubeCatalogue::FileName, std::string(R"({"cubes": )") + c.cubes + "}");
        try {
            CubeCatalogue::Load(dir.Path());
            ADD_FAILURE() << "accepted";
        } catch (const CatalogueError& error) {
            // The whole text must match here, not just its start.
            EXPECT_EQ(error.Problem(), c.problem);
        }
    }
}

TEST(CubeCatalogue, ShippedCatalogueHoldsSkins0To35InOrder)
{
    auto cubes = CubeCatalogue::Load(DefaultAssetsDir()).cubes;
    // Stops the test on a wrong count, because cubes[2] is indexed directly further down.
    ASSERT_EQ(cubes.size(), 36u);
    std::set<std::string> pictures;
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        // Position and id must agree, so cubes[2] below is also the skin with id 2.
        EXPECT_EQ(cubes[i].id, static_cast<int>(i));
        EXPECT_GT(cubes[i].cost, 0) << "skin " << i;
        // The set drops repeats, so two skins sharing a picture would leave it with fewer than 36.
        pictures.insert(cubes[i].picture);
    }
    EXPECT_EQ(pictures.size(), 36u) << "every skin has its own picture";
    // A new player starts with 1000 gold and must be able to afford a first skin.
    EXPECT_LE(cubes[2].cost, 1000);
}

} // namespace
} // namespace quadlo::wire
