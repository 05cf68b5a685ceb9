#include "server/game/Catalogue.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace quadlo::server::game {

namespace {

using Json = nlohmann::json;

struct Reader {
    std::string file;

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const
    {
        throw std::runtime_error(file + ": " + where + ": " + what);
    }

    Json Open(const std::string& folder) const
    {
        std::ifstream in(folder + "/" + file);
        if (!in)
            throw std::runtime_error(folder + "/" + file + ": cannot be read");
        try {
            return Json::parse(in);
        } catch (const Json::parse_error& e) {
            throw std::runtime_error(file + ": not JSON: " + e.what());
        }
    }

    const Json& List(const Json& root, const char* key) const
    {
        if (!root.is_object() || !root.contains(key) || !root[key].is_array())
            Fail(key, "missing list");
        if (root[key].empty())
            Fail(key, "the list is empty");
        return root[key];
    }

    std::int64_t Int(const Json& entry, const std::string& where, const char* key, std::int64_t min,
                     std::optional<std::int64_t> fallback = std::nullopt) const
    {
        if (!entry.contains(key)) {
            if (fallback)
                return *fallback;
            Fail(where, std::string("missing \"") + key + "\"");
        }
        if (!entry[key].is_number_integer())
            Fail(where, std::string("\"") + key + "\" is not an integer");
        auto value = entry[key].get<std::int64_t>();
        if (value < min)
            Fail(where, std::string("\"") + key + "\" is below " + std::to_string(min));
        return value;
    }
};

} // namespace

Catalogue Catalogue::Load(const std::string& folder, int moveTimeOverrideMs)
{
    Catalogue catalogue;

    Reader stages{"stages.json"};
    auto stageRoot = stages.Open(folder);
    std::set<int> stageIds;
    const auto& stageList = stages.List(stageRoot, "stages");
    for (std::size_t i = 0; i < stageList.size(); ++i) {
        const auto& entry = stageList[i];
        auto where = "stages[" + std::to_string(i) + "]";
        if (!entry.is_object())
            stages.Fail(where, "not an object");
        Stage stage;
        stage.id = static_cast<int>(stages.Int(entry, where, "stageId", 0));
        stage.columns = static_cast<int>(stages.Int(entry, where, "columns", 1));
        stage.height = static_cast<int>(stages.Int(entry, where, "height", 1));
        stage.moveTimeMs = static_cast<int>(stages.Int(entry, where, "moveTimeInMs", 1));
        stage.fee = stages.Int(entry, where, "fee", 0);
        stage.wrapAround = entry.value("wrapAround", false);
        if (moveTimeOverrideMs > 0)
            stage.moveTimeMs = moveTimeOverrideMs;
        if (!stageIds.insert(stage.id).second)
            stages.Fail(where, "duplicate stageId " + std::to_string(stage.id));
        catalogue._stages.push_back(stage);
    }

    Reader cubes{"cubes.json"};
    auto cubeRoot = cubes.Open(folder);
    std::set<int> cubeIds;
    const auto& cubeList = cubes.List(cubeRoot, "cubes");
    for (std::size_t i = 0; i < cubeList.size(); ++i) {
        const auto& entry = cubeList[i];
        auto where = "cubes[" + std::to_string(i) + "]";
        if (!entry.is_object())
            cubes.Fail(where, "not an object");
        int id = static_cast<int>(cubes.Int(entry, where, "id", 0));
        if (!cubeIds.insert(id).second)
            cubes.Fail(where, "duplicate id " + std::to_string(id));
        catalogue._cubeIds.push_back(id);
        catalogue._cubeCosts.push_back(cubes.Int(entry, where, "cost", 0, 100));
    }

    Reader packs{"packs.json"};
    auto packRoot = packs.Open(folder);
    const auto& packList = packs.List(packRoot, "packs");
    for (std::size_t i = 0; i < packList.size(); ++i) {
        const auto& entry = packList[i];
        auto where = "packs[" + std::to_string(i) + "]";
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string())
            packs.Fail(where, "missing \"id\"");
        GoldPack pack{entry["id"].get<std::string>(), packs.Int(entry, where, "gold", 1)};
        if (catalogue.FindPack(pack.id))
            packs.Fail(where, "duplicate id " + pack.id);
        catalogue._packs.push_back(pack);
    }
    return catalogue;
}

const Stage* Catalogue::FindStage(int id) const
{
    for (const auto& stage : _stages)
        if (stage.id == id)
            return &stage;
    return nullptr;
}

int Catalogue::StageRank(int id) const
{
    for (std::size_t i = 0; i < _stages.size(); ++i)
        if (_stages[i].id == id)
            return static_cast<int>(i);
    return 0;
}

std::optional<std::int64_t> Catalogue::CubeCost(int id) const
{
    for (std::size_t i = 0; i < _cubeIds.size(); ++i)
        if (_cubeIds[i] == id)
            return _cubeCosts[i];
    return std::nullopt;
}

const GoldPack* Catalogue::FindPack(std::string_view id) const
{
    for (const auto& pack : _packs)
        if (pack.id == id)
            return &pack;
    return nullptr;
}

} // namespace quadlo::server::game
