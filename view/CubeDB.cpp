/*
 * Turns catalogue records into an ordered skin list and answers look-ups by id with a linear
 * search. Load feeds the constructor, which refuses an empty list; Get and GetNextCube rely on
 * that to have an entry to fall back on.
 */
#include "view/CubeDB.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "protocol/CubeCatalogue.h"

namespace quadlo::view {

CubeDB CubeDB::Load(const std::filesystem::path& assetsDir)
{
    std::vector<Cube> cubes;
    for (const auto& record : wire::CubeCatalogue::Load(assetsDir).cubes)
        cubes.push_back({record.id, record.cost, record.picture});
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
    // An unknown id counts as index -1, so offset 1 gives the first skin. With five skins, index 3
    // and offset 4 make 7, clamped to 4.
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
