#include "view/CubeDB.h"

#include <set>

#include <gtest/gtest.h>

#include "tests/view/TempFolder.h"

namespace quadlo::view {
namespace {

using fixtures::TempFolder;

CubeDB SmallCatalogue()
{
    return CubeDB({{5, 100, "cube/five"}, {9, 250, "cube/nine"}, {2, 500, "cube/two"}});
}

TEST(CubeDB, GetFindsTheSkinOrFallsBackToTheFirst)
{
    auto cubes = SmallCatalogue();
    EXPECT_EQ(cubes.Get(9).picture, "cube/nine");
    EXPECT_EQ(cubes.Get(2).cost, 500);
    EXPECT_EQ(cubes.Get(42).id, 5);
    EXPECT_EQ(cubes.Get(-1).id, 5);
}

TEST(CubeDB, BrowsingFollowsTheListOrderAndStopsAtItsEnds)
{
    struct Case {
        int id;
        int offset;
        int next;
        bool hasNext;
    };
    const Case cases[] = {
        {5, +1, 9, true}, // display order, not id order
        {9, +1, 2, true},  {9, -1, 5, true},  {2, +1, 2, false}, // forward from the last skin stays there
        {5, -1, 5, false}, // back from the first skin stays there
        {5, +5, 2, false}, {2, -5, 5, false}, {42, +1, 5, true}, // an unknown skin counts as just before the first
        {42, 0, 5, false}, {42, +3, 2, true}, {9, 0, 9, true},
    };
    auto cubes = SmallCatalogue();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " offset " << c.offset);
        EXPECT_EQ(cubes.GetNextCube(c.id, c.offset), c.next);
        EXPECT_EQ(cubes.HasNext(c.id, c.offset), c.hasNext);
    }
}

TEST(CubeDB, LoadKeepsFileOrderAndPricesUnsetSkinsAt100)
{
    TempFolder dir;
    dir.Write(CubeDB::FileName, R"({"cubes": [ {"id": 3, "picture": "cube/a"},
                                               {"id": 1, "cost": 0, "picture": "cube/b"} ]})");
    auto cubes = CubeDB::Load(dir.Path());
    ASSERT_EQ(cubes.Count(), 2);
    EXPECT_EQ(cubes.Cubes()[0].id, 3);
    EXPECT_EQ(cubes.Cubes()[0].cost, 100);
    EXPECT_EQ(cubes.Cubes()[1].cost, 0);
    EXPECT_EQ(cubes.Cubes()[1].picture, "cube/b");
}

TEST(CubeDB, LoadRefusesSkinsThatCannotBeSold)
{
    struct Case {
        const char* cubes;
        const char* problem;
    };
    const Case cases[] = {
        {R"([{"id": 1, "picture": "a"}, {"id": 1, "picture": "b"}])", "cubes[1].id: 1 appears more than once"},
        {R"([{"id": -2, "picture": "a"}])", "cubes[0].id: must not be negative"},
        {R"([{"id": 0, "cost": -100, "picture": "a"}])", "cubes[0].cost: must not be negative"},
        {R"([{"id": 0}])", "cubes[0].picture: missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cubes);
        TempFolder dir;
        dir.Write(CubeDB::FileName, std::string(R"({"cubes": )") + c.cubes + "}");
        try {
            CubeDB::Load(dir.Path());
            ADD_FAILURE() << "accepted";
        } catch (const CatalogueError& error) {
            EXPECT_EQ(error.Problem(), c.problem);
        }
    }
}

TEST(CubeDB, ShippedCatalogueHoldsSkins0To35InOrder)
{
    auto cubes = CubeDB::Load();
    ASSERT_EQ(cubes.Count(), 36);
    std::set<std::string> pictures;
    for (int i = 0; i < cubes.Count(); ++i) {
        const auto& cube = cubes.Cubes()[i];
        EXPECT_EQ(cube.id, i);
        EXPECT_GT(cube.cost, 0) << "skin " << i;
        pictures.insert(cube.picture);
    }
    EXPECT_EQ(pictures.size(), 36u) << "every skin has its own picture";
    // A new player starts with 1000 gold and must be able to afford a first skin.
    EXPECT_LE(cubes.Get(2).cost, 1000);
}

} // namespace
} // namespace quadlo::view
