#include "view/StageDB.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "view/CatalogueFile.h"

namespace quadlo::view {

namespace {

Stage ReadStage(const CatalogueEntry& entry)
{
    Stage stage;
    stage.Columns = entry.Int("columns");
    stage.Height = entry.Int("height");
    stage.WrapAround = entry.Bool("wrapAround");
    stage.MoveTimeInMs = entry.Int("moveTimeInMs");
    stage.Fee = entry.Int("fee");
    stage.field = entry.String("field");
    stage.background = entry.String("background");
    stage.preview = entry.String("preview");
    if (stage.Columns < 1) {
        entry.Fail("columns", "must be at least 1");
    }
    if (stage.Height < 1) {
        entry.Fail("height", "must be at least 1");
    }
    if (stage.MoveTimeInMs <= 0) {
        entry.Fail("moveTimeInMs", "must be more than 0");
    }
    if (stage.Fee < 0) {
        entry.Fail("fee", "must not be negative");
    }
    return stage;
}

} // namespace

StageDB StageDB::Load(const std::filesystem::path& assetsDir)
{
    CatalogueFile file(assetsDir / FileName);

    std::vector<Stage> stages;
    std::set<int> ids;
    for (const auto& entry : file.Entries("stages")) {
        int id = entry.Int("stageId");
        if (id < 0) {
            entry.Fail("stageId", "must not be negative");
        }
        if (!ids.insert(id).second) {
            entry.Fail("stageId", std::to_string(id) + " appears more than once");
        }
        Stage stage = ReadStage(entry);
        stage.stageId = id;
        stages.push_back(std::move(stage));
    }

    std::vector<TutorialStage> tutorial;
    std::set<int> scenes;
    for (const auto& entry : file.Entries("tutorial")) {
        int scene = entry.Int("scene");
        if (!scenes.insert(scene).second) {
            entry.Fail("scene", std::to_string(scene) + " appears more than once");
        }
        Stage stage = ReadStage(entry);
        stage.stageId = -1;
        tutorial.push_back({scene, std::move(stage)});
    }
    return StageDB(std::move(stages), std::move(tutorial));
}

StageDB::StageDB(std::vector<Stage> stages, std::vector<TutorialStage> tutorial)
    : _stages(std::move(stages)), _tutorial(std::move(tutorial))
{
    if (_stages.empty() || _tutorial.empty()) {
        throw std::invalid_argument("a stage catalogue needs at least one stage and one tutorial field");
    }
}

const Stage& StageDB::GetStage(int id) const
{
    auto it = std::find_if(_stages.begin(), _stages.end(), [id](const Stage& s) { return s.stageId == id; });
    return it == _stages.end() ? _stages.front() : *it;
}

const Stage& StageDB::GetTutorialStage(int scene) const
{
    auto it =
        std::find_if(_tutorial.begin(), _tutorial.end(), [scene](const TutorialStage& t) { return t.scene == scene; });
    return (it == _tutorial.end() ? _tutorial.front() : *it).stage;
}

} // namespace quadlo::view
