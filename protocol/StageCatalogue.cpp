/*
 * Loads the stage file into two lists, stages and tutorial fields, and refuses it at the first
 * fault. Both lists go through the same reader and range checks, but a stage is identified by its
 * id and a tutorial field by its scene. One record of used field names spans both passes, so a
 * tutorial entry cannot reuse the field of a stage.
 */
#include "protocol/StageCatalogue.h"

#include <map>
#include <set>
#include <utility>

#include "protocol/CatalogueFile.h"

namespace quadlo::wire {

namespace {

// Leaves the id to the callers, which set it differently. Every key is read before the ranges are
// checked, so a missing key is reported ahead of a bad range. The limits are inclusive: 16 columns
// pass, 17 fail.
StageCatalogue::Stage ReadStage(const CatalogueEntry& entry)
{
    StageCatalogue::Stage stage;
    stage.columns = entry.Int("columns");
    stage.height = entry.Int("height");
    stage.wrapAround = entry.Bool("wrapAround");
    stage.moveTimeInMs = entry.Int("moveTimeInMs");
    stage.fee = entry.Int("fee");
    stage.field = entry.String("field");
    stage.background = entry.String("background");
    stage.preview = entry.String("preview");
    if (stage.columns < 1)
        entry.Fail("columns", "must be at least 1");
    if (stage.columns > StageCatalogue::MaxColumns)
        entry.Fail("columns", "must be at most " + std::to_string(StageCatalogue::MaxColumns));
    if (stage.height < 1)
        entry.Fail("height", "must be at least 1");
    if (stage.height > StageCatalogue::MaxHeight)
        entry.Fail("height", "must be at most " + std::to_string(StageCatalogue::MaxHeight));
    if (stage.moveTimeInMs <= 0)
        entry.Fail("moveTimeInMs", "must be more than 0");
    if (stage.fee < 0)
        entry.Fail("fee", "must not be negative");
    return stage;
}

// Where each field was first used, to name both entries when two share one.
class FieldOwners {
public:
    void Claim(const CatalogueEntry& entry, const std::string& field)
    {
        // emplace keeps the first owner when the field is taken, so the message can name the
        // earlier entry.
        auto [it, added] = _owners.emplace(field, entry.Where());
        if (!added)
            entry.Fail("field", "\"" + field + "\" is already the field of " + it->second);
    }

private:
    std::map<std::string, std::string> _owners;
};

} // namespace

StageCatalogue StageCatalogue::Load(const std::filesystem::path& assetsDir)
{
    CatalogueFile file(assetsDir / FileName);
    StageCatalogue catalogue;
    FieldOwners fields;

    std::set<int> ids;
    for (const auto& entry : file.Entries("stages")) {
        int id = entry.Int("stageId");
        if (id < 0)
            entry.Fail("stageId", "must not be negative");
        if (!ids.insert(id).second)
            entry.Fail("stageId", std::to_string(id) + " appears more than once");
        Stage stage = ReadStage(entry);
        stage.id = id;
        fields.Claim(entry, stage.field);
        catalogue.stages.push_back(std::move(stage));
    }

    // Kept apart from the stage ids, so scene 3 and stage 3 can coexist.
    std::set<int> scenes;
    for (const auto& entry : file.Entries("tutorial")) {
        int scene = entry.Int("scene");
        if (!scenes.insert(scene).second)
            entry.Fail("scene", std::to_string(scene) + " appears more than once");
        Stage stage = ReadStage(entry);
        // Cannot clash with a playable stage, since negative ids are refused above.
        stage.id = -1;
        fields.Claim(entry, stage.field);
        catalogue.tutorial.push_back({scene, std::move(stage)});
    }
    return catalogue;
}

} // namespace quadlo::wire
