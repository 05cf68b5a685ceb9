#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quadlo::wire {

// stages.json: the playable stages and the tutorial fields, in file order, checked as a whole
// so that the client and the server accept exactly the same files.
struct StageCatalogue {
    static constexpr const char* FileName = "stages.json";

    // The largest field the rules library plays on (the server checks these against it).
    static constexpr int MaxColumns = 16;
    static constexpr int MaxHeight = 15;

    struct Stage {
        int id = 0; // -1 for a tutorial field
        int columns = 0;
        int height = 0;
        bool wrapAround = false;
        int moveTimeInMs = 0;
        int fee = 0;
        std::string field; // unique in the file: a field tells the match its stage's geometry
        std::string background;
        std::string preview;
    };

    struct TutorialField {
        int scene = 0;
        Stage stage;
    };

    // Reads FileName from the folder. Throws CatalogueError naming the file, the entry and the
    // key at fault: a missing key, a value of the wrong type or out of range, a repeated stage
    // id, scene or field, or a field larger than MaxColumns x MaxHeight.
    static StageCatalogue Load(const std::filesystem::path& assetsDir);

    std::vector<Stage> stages; // at least one
    std::vector<TutorialField> tutorial; // at least one
};

} // namespace quadlo::wire
