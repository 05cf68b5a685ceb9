#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "protocol/CatalogueError.h"
#include "protocol/StageCatalogue.h"

namespace quadlo::view {

// A field to play on. Pictures and the field template are names the game draws itself.
struct Stage {
    int stageId = 0;
    int Columns = 7;
    int Height = 6;
    int MoveTimeInMs = 20000;
    bool WrapAround = false;
    int Fee = 0;
    std::string field;
    std::string background;
    std::string preview;
};

// A tutorial scene's field: a stage that is never matched on, so it has no stage id.
struct TutorialStage {
    int scene = 0;
    Stage stage;
};

// The playable stages and the tutorial fields. Read-only once loaded; main thread.
class StageDB {
public:
    static constexpr const char* FileName = wire::StageCatalogue::FileName;

    // Reads FileName from the folder; throws wire::CatalogueError naming the file and the fault.
    static StageDB Load(const std::filesystem::path& assetsDir = wire::DefaultAssetsDir());

    // Throws std::invalid_argument when either list is empty: look-ups need a first entry.
    StageDB(std::vector<Stage> stages, std::vector<TutorialStage> tutorial);

    const std::vector<Stage>& Stages() const { return _stages; }
    const std::vector<TutorialStage>& TutorialStages() const { return _tutorial; }

    // The first stage with this id, or the first stage when none has it.
    const Stage& GetStage(int id) const;
    const std::string& GetPreview(int stageId) const { return GetStage(stageId).preview; }
    const std::string& GetField(int stageId) const { return GetStage(stageId).field; }
    const std::string& GetBGSprite(int stageId) const { return GetStage(stageId).background; }

    // The field of tutorial scene 2 to 5, or the first tutorial field for another number.
    const Stage& GetTutorialStage(int scene) const;

private:
    std::vector<Stage> _stages;
    std::vector<TutorialStage> _tutorial;
};

} // namespace quadlo::view
