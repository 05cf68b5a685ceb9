#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "protocol/CatalogueError.h"
#include "protocol/CubeCatalogue.h"

namespace quadlo::view {

// A cube skin. The id is also the index of the skin's model in the cube views.
struct Cube {
    int id = 0;
    int cost = wire::CubeCatalogue::DefaultCost;
    std::string picture;
};

// The cube skins in display order. Read-only once loaded; main thread.
class CubeDB {
public:
    static constexpr const char* FileName = wire::CubeCatalogue::FileName;

    // Reads FileName from the folder; throws wire::CatalogueError naming the file and the fault.
    static CubeDB Load(const std::filesystem::path& assetsDir = wire::DefaultAssetsDir());

    // Throws std::invalid_argument when cubes is empty: every look-up needs a first entry.
    explicit CubeDB(std::vector<Cube> cubes);

    const std::vector<Cube>& Cubes() const { return _cubes; }
    int Count() const { return static_cast<int>(_cubes.size()); }

    // The first skin with this id, or the first skin when none has it.
    const Cube& Get(int id) const;
    // The id of the skin offset places away from id (from just before the first when id is
    // unknown), clamped to the ends of the list.
    int GetNextCube(int id, int offset) const;
    // Whether the skin offset places away from id exists (no clamping, no wrap).
    bool HasNext(int id, int offset) const;

private:
    int IndexOf(int id) const;

    std::vector<Cube> _cubes;
};

} // namespace quadlo::view
