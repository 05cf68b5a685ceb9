#pragma once
// The catalogues the server needs from the assets folder: stages (fields, move times, fees),
// cube skin costs and gold packs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::server::game {

struct Stage {
    int id = 0;
    int columns = 0;
    int height = 0;
    bool wrapAround = false;
    int moveTimeMs = 0;
    std::int64_t fee = 0;
};

struct GoldPack {
    std::string id;
    std::int64_t gold = 0;
};

class Catalogue {
public:
    static constexpr const char* PacksFileName = "packs.json";

    // Reads stages.json, cubes.json and packs.json from `folder`; a move time above 0 replaces
    // every stage's. Throws wire::CatalogueError (a std::runtime_error) naming the file, the
    // entry and the key at fault.
    static Catalogue Load(const std::string& folder, int moveTimeOverrideMs = 0);

    const Stage* FindStage(int id) const;
    // Position of the stage in the catalogue (0 for the first), for the bots' strength.
    int StageRank(int id) const;
    const std::vector<Stage>& Stages() const { return _stages; }

    std::optional<std::int64_t> CubeCost(int id) const;
    const std::vector<int>& CubeIds() const { return _cubeIds; }

    const GoldPack* FindPack(std::string_view id) const;

private:
    std::vector<Stage> _stages;
    std::vector<int> _cubeIds;
    std::vector<std::int64_t> _cubeCosts;
    std::vector<GoldPack> _packs;
};

} // namespace quadlo::server::game
