#include "view/CubeDB.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "view/CatalogueFile.h"

namespace quadlo::view {

CubeDB CubeDB::Load(const std::filesystem::path& assetsDir)
{
    CatalogueFile file(assetsDir / FileName);
    std::vector<Cube> cubes;
    std::set<int> ids;
    for (const auto& entry : file.Entries("cubes")) {
        Cube cube;
        cube.id = entry.Int("id");
        cube.cost = entry.Int("cost", Cube{}.cost);
        cube.picture = entry.String("picture");
        if (cube.id < 0) {
            entry.Fail("id", "must not be negative");
        }
        if (cube.cost < 0) {
            entry.Fail("cost", "must not be negative");
        }
        if (!ids.insert(cube.id).second) {
            entry.Fail("id", std::to_string(cube.id) + " appears more than once");
        }
        cubes.push_back(std::move(cube));
    }
    return CubeDB(std::move(cubes));
}

CubeDB::CubeDB(std::vector<Cube> cubes) : _cubes(std::move(cubes))
{
    if (_cubes.empty()) {
        throw std::invalid_argument("a cube catalogue needs at least one cube");
    }
}

int CubeDB::IndexOf(int id) const
{
    auto it = std::find_if(_cubes.begin(), _cubes.end(), [id](const Cube& c) { return c.id == id; });
    return it == _cubes.end() ? -1 : static_cast<int>(it - _cubes.begin());
}

const Cube& CubeDB::Get(int id) const
{
    int index = IndexOf(id);
    return _cubes[index < 0 ? 0 : index];
}

int CubeDB::GetNextCube(int id, int offset) const
{
    long index = static_cast<long>(IndexOf(id)) + offset;
    index = std::clamp(index, 0L, static_cast<long>(Count()) - 1);
    return _cubes[index].id;
}

bool CubeDB::HasNext(int id, int offset) const
{
    long index = static_cast<long>(IndexOf(id)) + offset;
    return index >= 0 && index < Count();
}

} // namespace quadlo::view
