/*
 * Reads the stages, cubes and gold packs into lists once and answers lookups by scanning them. The
 * lists keep the order of the files, which StageRank relies on. The pointers handed out point into
 * these lists, so they must not outlive the catalogue.
 */
#include "server/game/Catalogue.h"

#include "protocol/CatalogueFile.h"
#include "protocol/CubeCatalogue.h"
#include "protocol/StageCatalogue.h"
#include "rules/Board.h"

namespace quadlo::server::game {

// A stage the reader accepts must be one the rules library can play.
static_assert(wire::StageCatalogue::MaxColumns == rules::MaxColumns);
static_assert(wire::StageCatalogue::MaxHeight == rules::MaxHeight);

Catalogue Catalogue::Load(const std::string& folder, int moveTimeOverrideMs)
{
    Catalogue catalogue;

    for (const auto& record : wire::StageCatalogue::Load(folder).stages) {
        Stage stage;
        stage.id = record.id;
        stage.columns = record.columns;
        stage.height = record.height;
        stage.wrapAround = record.wrapAround;
        stage.moveTimeMs = moveTimeOverrideMs > 0 ? moveTimeOverrideMs : record.moveTimeInMs;
        stage.fee = record.fee;
        catalogue._stages.push_back(stage);
    }

    // Ids and costs go into two lists in step: CubeCost finds the index in one and reads the
    // other.
    for (const auto& cube : wire::CubeCatalogue::Load(folder).cubes) {
        catalogue._cubeIds.push_back(cube.id);
        catalogue._cubeCosts.push_back(cube.cost);
    }

    // Only the server reads the gold packs; they go through the same reader.
    wire::CatalogueFile packs(std::filesystem::path(folder) / PacksFileName);
    for (const auto& entry : packs.Entries("packs")) {
        GoldPack pack{entry.String("id"), entry.Int("gold")};
        if (pack.gold < 1)
            entry.Fail("gold", "must be at least 1");
        // Checked before the pack is added, or it would find itself.
        if (catalogue.FindPack(pack.id))
            entry.Fail("id", "\"" + pack.id + "\" appears more than once");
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

// An unknown id also gives 0, the same as the first stage.
int Catalogue::StageRank(int id) const
{
    for (std::size_t i = 0; i < _stages.size(); ++i)
        if (_stages[i].id == id)
            return static_cast<int>(i);
    return 0;
}

// None means an unknown cube, which a cost of 0 would not tell from a free one.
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
