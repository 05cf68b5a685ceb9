/*
 * The catalogue is a list whose order is the display order. Get searches it by id and falls back
 * to the first entry, browsing moves by position and stops at the ends, and Load reads the entries
 * from a JSON file in the given folder.
 */
#include "view/CubeDB.h"

#include <gtest/gtest.h>

#include "tests/view/TempFolder.h"

namespace quadlo::view {
namespace {

using fixtures::TempFolder;

CubeDB SmallCubeCatalogue()
{
    return CubeDB({{5, 100, "cube/five"}, {9, 250, "cube/nine"}, {2, 500, "cube/two"}});
}

TEST(CubeDB, GetFindsTheSkinOrFallsBackToTheFirst)
{
    auto cubes = SmallCubeCatalogue();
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
    // The target is the skin's index plus the offset, held within the list. Id 2 has index 2, so
    // -5 leads to -3 and ends at index 0, id 5. HasNext tells whether the target was inside the
    // list before that, so an unknown skin with offset 0 aims at -1 and gets false, although the
    // first skin is returned.
    const Case cases[] = {
        {5, +1, 9, true}, // display order, not id order
        {9, +1, 2, true},  {9, -1, 5, true},  {2, +1, 2, false}, // forward from the last skin stays there
        {5, -1, 5, false}, // back from the first skin stays there
        {5, +5, 2, false}, {2, -5, 5, false}, {42, +1, 5, true}, // an unknown skin counts as just before the first
        {42, 0, 5, false}, {42, +3, 2, true}, {9, 0, 9, true},
    };
    auto cubes = SmallCubeCatalogue();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " offset " << c.offset);
        EXPECT_EQ(cubes.GetNextCube(c.id, c.offset), c.next);
        EXPECT_EQ(cubes.HasNext(c.id, c.offset), c.hasNext);
    }
}

TEST(CubeDB, LoadKeepsFileOrderAndPricesUnsetSkinsAt100)
{
    TempFolder dir;
    // The first skin has no cost and the second has a cost of 0: a missing price gets the default,
    // while a written zero has to stay zero.
    dir.Write(CubeDB::FileName, R"({"cubes": [ {"id": 3, "picture": "cube/a"},
                                               {"id": 1, "cost": 0, "picture": "cube/b"} ]})");
    auto cubes = CubeDB::Load(dir.Path());
    ASSERT_EQ(cubes.Count(), 2);
    EXPECT_EQ(cubes.Cubes()[0].id, 3);
    EXPECT_EQ(cubes.Cubes()[0].cost, 100);
    EXPECT_EQ(cubes.Cubes()[1].cost, 0);
    EXPECT_EQ(cubes.Cubes()[1].picture, "cube/b");
}

} // namespace
} // namespace quadlo::view
