/*
 * Checks the catalogue of stages: looking up playable stages by id and tutorial fields by scene
 * number, and loading both from a JSON file. The two lists are separate, and a lookup that finds
 * nothing answers with the first entry of its own list instead of failing. The lookup tests use a
 * small catalogue built in memory. The load tests write a file into a temporary folder, and a bad
 * catalogue must be refused with a message naming the entry at fault.
 */
#include "view/StageDB.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/view/TempFolder.h"

namespace quadlo::view {
namespace {

using fixtures::TempFolder;

// The three resource names share one suffix, so a test can tell from any of them which stage was
// returned.
Stage MakeStage(int id, int columns, const std::string& name)
{
    Stage stage;
    stage.stageId = id;
    stage.Columns = columns;
    stage.field = "field/" + name;
    stage.background = "background/" + name;
    stage.preview = "preview/" + name;
    return stage;
}

// The first playable stage has id 3 and the second id 0, so falling back to the first entry
// differs from falling back to the lowest id or to id 0. Tutorial fields carry the id -1 because
// they are found by the scene number paired with them.
StageDB SmallStageCatalogue()
{
    auto ring = MakeStage(-1, 16, "ring");
    ring.WrapAround = true;
    auto row = MakeStage(-1, 8, "row");
    return StageDB({MakeStage(3, 7, "three"), MakeStage(0, 9, "zero")}, {{2, ring}, {3, row}});
}

TEST(StageDB, LookUpsFindTheStageOrFallBackToTheFirst)
{
    struct Case {
        int id;
        const char* name;
    };
    // 1, -1 and 17 are not in the playable list and get its first stage, "three". The -1 also
    // shows that the tutorial fields' id does not lead to them.
    const Case cases[] = {{3, "three"}, {0, "zero"}, {1, "three"}, {-1, "three"}, {17, "three"}};
    auto stages = SmallStageCatalogue();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(stages.GetStage(c.id).field, std::string("field/") + c.name);
        EXPECT_EQ(stages.GetField(c.id), std::string("field/") + c.name);
        EXPECT_EQ(stages.GetPreview(c.id), std::string("preview/") + c.name);
        EXPECT_EQ(stages.GetBGSprite(c.id), std::string("background/") + c.name);
    }
}

TEST(StageDB, TutorialFieldsAreFoundBySceneApartFromThePlayableStages)
{
    auto stages = SmallStageCatalogue();
    EXPECT_EQ(stages.GetTutorialStage(2).field, "field/ring");
    // 3 is both a scene number and a playable id. The row's 8 columns, not the 7 of stage "three",
    // show which list was searched.
    EXPECT_EQ(stages.GetTutorialStage(3).Columns, 8);
    // There is no scene 9, so the first tutorial field, the ring, is returned.
    EXPECT_EQ(stages.GetTutorialStage(9).field, "field/ring");
    EXPECT_EQ(stages.GetStage(2).field, "field/three") << "a scene number is not a stage id";
}

TEST(StageDB, LoadReadsEveryField)
{
    TempFolder dir;
    // Each number and each name in the stage is different, so two fields read into each other's
    // place would be noticed. Tutorial entries are keyed by "scene" where stages have "stageId".
    dir.Write(StageDB::FileName, R"({
        "stages": [ {"stageId": 4, "columns": 12, "height": 8, "wrapAround": true, "moveTimeInMs": 15000,
                     "fee": 500, "field": "f", "background": "b", "preview": "p"} ],
        "tutorial": [ {"scene": 2, "columns": 16, "height": 6, "wrapAround": true, "moveTimeInMs": 20000,
                       "fee": 0, "field": "tf", "background": "tb", "preview": "tp"} ] })");
    auto stages = StageDB::Load(dir.Path());
    ASSERT_EQ(stages.Stages().size(), 1u);
    const auto& stage = stages.GetStage(4);
    EXPECT_EQ(stage.stageId, 4);
    EXPECT_EQ(stage.Columns, 12);
    EXPECT_EQ(stage.Height, 8);
    EXPECT_TRUE(stage.WrapAround);
    EXPECT_EQ(stage.MoveTimeInMs, 15000);
    EXPECT_EQ(stage.Fee, 500);
    EXPECT_EQ(stage.field, "f");
    EXPECT_EQ(stage.background, "b");
    EXPECT_EQ(stage.preview, "p");
    EXPECT_EQ(stages.GetTutorialStage(2).Columns, 16);
    EXPECT_EQ(stages.GetTutorialStage(2).preview, "tp");
}

TEST(StageDB, LoadRefusesFieldsTheGameCouldNotInstallOrPlay)
{
    // Without this check a shared field threw when the match scene was installed, and a field
    // wider than the rules allow refused every drop.
    const std::string wide = R"({"stageId": 1, "columns": 17, "height": 6, "wrapAround": false, "moveTimeInMs": 9000,
                                 "fee": 5, "field": "f1", "background": "b", "preview": "p"})";
    // Valid by itself; it is refused only because the first stage already uses the field "f0".
    const std::string shared = R"({"stageId": 1, "columns": 8, "height": 6, "wrapAround": false, "moveTimeInMs": 9000,
                                   "fee": 5, "field": "f0", "background": "b", "preview": "p"})";
    struct Case {
        std::string second;
        const char* problem;
    };
    // The problem text gives the path to the offending value. The bad stage is second in the list,
    // hence index 1, and for a shared field the text also names the entry that had it first.
    const Case cases[] = {
        {wide, "stages[1].columns: must be at most 16"},
        {shared, "stages[1].field: \"f0\" is already the field of stages[0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        TempFolder dir;
        dir.Write(StageDB::FileName,
                  R"({"stages": [ {"stageId": 0, "columns": 7, "height": 6, "wrapAround": false,
                                          "moveTimeInMs": 9000, "fee": 5, "field": "f0", "background": "b",
                                          "preview": "p"}, )" +
                      c.second + R"( ],
            "tutorial": [ {"scene": 2, "columns": 16, "height": 6, "wrapAround": true, "moveTimeInMs": 20000,
                           "fee": 0, "field": "tf", "background": "tb", "preview": "tp"} ] })");
        try {
            StageDB::Load(dir.Path());
            // Reached only if Load did not throw. The failure is not fatal, so the other case
            // still runs.
            ADD_FAILURE() << "accepted";
        } catch (const wire::CatalogueError& error) {
            EXPECT_EQ(error.Problem(), c.problem);
        }
    }
}

} // namespace
} // namespace quadlo::view
