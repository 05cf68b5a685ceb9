/*
 * Copies the stage records of the protocol's catalogue into the view's own Stage type and answers
 * look-ups by id or tutorial scene. Load converts the records and hands them to the constructor,
 * which refuses empty lists; the look-ups rely on that when they fall back to the first entry.
 */
#include "view/StageDB.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "protocol/StageCatalogue.h"

namespace quadlo::view {

namespace {

Stage ViewOf(const wire::StageCatalogue::Stage& record)
{
    Stage stage;
    stage.stageId = record.id;
    stage.Columns = record.columns;
    stage.Height = record.height;
    stage.MoveTimeInMs = record.moveTimeInMs;
    stage.WrapAround = record.wrapAround;
    stage.Fee = record.fee;
    stage.field = record.field;
    stage.background = record.background;
    stage.preview = record.preview;
    return stage;
}

} // namespace

StageDB StageDB::Load(const std::filesystem::path& assetsDir)
{
    auto catalogue = wire::StageCatalogue::Load(assetsDir);
    std::vector<Stage> stages;
    for (const auto& record : catalogue.stages)
        stages.push_back(ViewOf(record));
    std::vector<TutorialStage> tutorial;
    for (const auto& field : catalogue.tutorial)
        tutorial.push_back({field.scene, ViewOf(field.stage)});
    // Loaded data passes the same check for empty lists as lists given directly.
    return StageDB(std::move(stages), std::move(tutorial));
}

StageDB::StageDB(std::vector<Stage> stages, std::vector<TutorialStage> tutorial)
    : _stages(std::move(stages)), _tutorial(std::move(tutorial))
{
    // Tests the members, since the parameters have been moved from by now. Without the check,
    // front() on an empty list would be undefined behaviour.
    if (_stages.empty() || _tutorial.empty()) {
        throw std::invalid_argument("a stage catalogue needs at least one stage and one tutorial field");
    }
}

const Stage& StageDB::GetStage(int id) const
{
    auto it = std::find_if(_stages.begin(), _stages.end(), [id](const Stage& s) { return s.stageId == id; });
    // Returns a reference into the list, valid as long as this StageDB lives and is not assigned
    // to or moved from.
    return it == _stages.end() ? _stages.front() : *it;
}

const Stage& StageDB::GetTutorialStage(int scene) const
{
    auto it =
        std::find_if(_tutorial.begin(), _tutorial.end(), [scene](const TutorialStage& t) { return t.scene == scene; });
    return (it == _tutorial.end() ? _tutorial.front() : *it).stage;
}

} // namespace quadlo::view
