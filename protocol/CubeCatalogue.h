#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quadlo::wire {

// cubes.json: the cube skins in display order, as the client shows them and the server sells them.
struct CubeCatalogue {
    static constexpr const char* FileName = "cubes.json";
    static constexpr int DefaultCost = 100;

    struct Cube {
        int id = 0;
        int cost = DefaultCost;
        std::string picture;
    };

    // Reads FileName from the folder. Throws CatalogueError naming the file, the entry and the
    // key at fault: a missing key, a wrong type, a negative id or cost, a repeated id.
    static CubeCatalogue Load(const std::filesystem::path& assetsDir);

    std::vector<Cube> cubes; // at least one
};

} // namespace quadlo::wire
