/*
 * Turns the "cubes" list of the JSON file into Cube records in file order, checking each entry
 * before it is kept, so one bad entry ends the whole load.
 */
#include "protocol/CubeCatalogue.h"

#include <set>
#include <utility>

#include "protocol/CatalogueFile.h"

namespace quadlo::wire {

CubeCatalogue CubeCatalogue::Load(const std::filesystem::path& assetsDir)
{
    CatalogueFile file(assetsDir / FileName);
    CubeCatalogue catalogue;
    std::set<int> ids;
    for (const auto& entry : file.Entries("cubes")) {
        Cube cube;
        cube.id = entry.Int("id");
        cube.cost = entry.Int("cost", DefaultCost);
        cube.picture = entry.String("picture");
        if (cube.id < 0)
            entry.Fail("id", "must not be negative");
        if (cube.cost < 0)
            entry.Fail("cost", "must not be negative");
        // insert reports false for an id already in the set, so the later of two equal entries is
        // named.
        if (!ids.insert(cube.id).second)
            entry.Fail("id", std::to_string(cube.id) + " appears more than once");
        catalogue.cubes.push_back(std::move(cube));
    }
    return catalogue;
}

} // namespace quadlo::wire
