#include "view/StageDB.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/view/TempFolder.h"

namespace quadlo::view {
namespace {

using fixtures::TempFolder;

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

StageDB SmallCatalogue()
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
    const Case cases[] = {{3, "three"}, {0, "zero"}, {1, "three"}, {-1, "three"}, {17, "three"}};
    auto stages = SmallCatalogue();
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
    auto stages = SmallCatalogue();
    EXPECT_EQ(stages.GetTutorialStage(2).field, "field/ring");
    EXPECT_EQ(stages.GetTutorialStage(3).Columns, 8);
    EXPECT_EQ(stages.GetTutorialStage(9).field, "field/ring");
    EXPECT_EQ(stages.GetStage(2).field, "field/three") << "a scene number is not a stage id";
}

TEST(StageDB, LoadReadsEveryField)
{
    TempFolder dir;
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

nlohmann::json GoodEntry()
{
    return {{"columns", 7}, {"height", 6},  {"wrapAround", false}, {"moveTimeInMs", 20000},
            {"fee", 50},    {"field", "f"}, {"background", "b"},   {"preview", "p"}};
}

nlohmann::json GoodFile()
{
    auto stage = GoodEntry();
    stage["stageId"] = 0;
    auto tutorial = GoodEntry();
    tutorial["scene"] = 2;
    return {{"stages", {stage}}, {"tutorial", {tutorial}}};
}

TEST(StageDB, LoadRefusesStagesThatCannotBePlayed)
{
    struct Case {
        const char* problem;
        std::function<void(nlohmann::json&)> spoil;
    };
    const Case cases[] = {
        {"stages[0].columns: must be at least 1", [](auto& doc) { doc["stages"][0]["columns"] = 0; }},
        {"stages[0].height: must be at least 1", [](auto& doc) { doc["stages"][0]["height"] = 0; }},
        {"stages[0].moveTimeInMs: must be more than 0", [](auto& doc) { doc["stages"][0]["moveTimeInMs"] = 0; }},
        {"stages[0].fee: must not be negative", [](auto& doc) { doc["stages"][0]["fee"] = -5; }},
        {"stages[0].stageId: must not be negative", [](auto& doc) { doc["stages"][0]["stageId"] = -1; }},
        {"stages[1].stageId: 0 appears more than once", [](auto& doc) { doc["stages"].push_back(doc["stages"][0]); }},
        {"stages[0].preview: missing", [](auto& doc) { doc["stages"][0].erase("preview"); }},
        {"tutorial: missing", [](auto& doc) { doc.erase("tutorial"); }},
        {"tutorial[0].scene: missing", [](auto& doc) { doc["tutorial"][0].erase("scene"); }},
        {"tutorial[1].scene: 2 appears more than once",
         [](auto& doc) { doc["tutorial"].push_back(doc["tutorial"][0]); }},
        {"tutorial[0].height: must be at least 1", [](auto& doc) { doc["tutorial"][0]["height"] = -3; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        auto doc = GoodFile();
        c.spoil(doc);
        TempFolder dir;
        dir.Write(StageDB::FileName, doc.dump());
        try {
            StageDB::Load(dir.Path());
            ADD_FAILURE() << "accepted";
        } catch (const CatalogueError& error) {
            EXPECT_EQ(error.Problem(), c.problem);
        }
    }
    TempFolder dir;
    dir.Write(StageDB::FileName, GoodFile().dump());
    EXPECT_NO_THROW(StageDB::Load(dir.Path())) << "the unspoilt file loads";
}

TEST(StageDB, ShippedStagesRiseFromAClassicBoardToWideRings)
{
    auto stages = StageDB::Load();
    const auto& list = stages.Stages();
    ASSERT_EQ(list.size(), 18u);

    const auto& first = list.front();
    EXPECT_EQ(first.Columns, 7);
    EXPECT_EQ(first.Height, 6);
    EXPECT_FALSE(first.WrapAround);
    EXPECT_TRUE(list.back().WrapAround);

    std::set<std::string> fields;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& stage = list[i];
        SCOPED_TRACE(testing::Message() << "stage " << i);
        EXPECT_EQ(stage.stageId, static_cast<int>(i));
        // Four in a row must fit both across and up; the field views are built for at most 16 x 10.
        EXPECT_GE(stage.Columns, 4);
        EXPECT_LE(stage.Columns, 16);
        EXPECT_GE(stage.Height, 4);
        EXPECT_LE(stage.Height, 10);
        EXPECT_GT(stage.Fee, 0);
        fields.insert(stage.field);
        if (i > 0) {
            const auto& before = list[i - 1];
            EXPECT_GE(stage.Columns, before.Columns);
            EXPECT_GT(stage.Fee, before.Fee);
            EXPECT_LE(stage.MoveTimeInMs, before.MoveTimeInMs);
        }
    }
    EXPECT_EQ(fields.size(), list.size()) << "every stage has its own field";
    // A new player starts with 1000 gold and must be able to pay the first stage's fee.
    EXPECT_LT(first.Fee, 1000);
}

TEST(StageDB, ShippedTutorialFieldsHoldTheColumnsTheScenesAskFor)
{
    auto stages = StageDB::Load();
    ASSERT_EQ(stages.TutorialStages().size(), 4u);
    struct Case {
        int scene;
        int highestColumn; // the column the scene asks the player to use
    };
    const Case cases[] = {{2, 15}, {3, 7}, {4, 3}, {5, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const auto& tutorial = stages.TutorialStages();
        auto found = std::find_if(tutorial.begin(), tutorial.end(), [&](const auto& t) { return t.scene == c.scene; });
        ASSERT_NE(found, tutorial.end());
        EXPECT_GT(found->stage.Columns, c.highestColumn);
        EXPECT_LE(found->stage.Columns, 16);
        EXPECT_LE(found->stage.Height, 10);
    }
    EXPECT_EQ(stages.GetTutorialStage(2).Columns, 16);
}

} // namespace
} // namespace quadlo::view
