/*
 * Checks how the stage file is read, which files are refused, and whether the shipped file keeps
 * the game's own limits. For the refusals, GoodFile builds a valid document, each case spoils one
 * value, and the dumped text goes through a folder into Load, which must throw with the exact
 * place of the problem. Since only one thing is wrong at a time, the message can be compared word
 * for word. The shipped file is then tested for how its stages progress and for the columns its
 * tutorial scenes use.
 */
#include "protocol/StageCatalogue.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "protocol/CatalogueError.h"
#include "tests/protocol/CatalogueFixture.h"

namespace quadlo::wire {
namespace {

using fixtures::CatalogueFolder;

// Holds the keys that stages and tutorial fields share, all with valid values. The caller adds
// stageId or scene, and passes its own field name because no two entries may use the same one.
nlohmann::json Entry(const std::string& field)
{
    return {{"columns", 7}, {"height", 6},    {"wrapAround", false}, {"moveTimeInMs", 20000},
            {"fee", 50},    {"field", field}, {"background", "b"},   {"preview", "p"}};
}

// Two stages and two tutorial fields, each on its own field.
nlohmann::json GoodFile()
{
    nlohmann::json doc = {{"stages", nlohmann::json::array()}, {"tutorial", nlohmann::json::array()}};
    // The spoiling cases below depend on these numbers: giving the second stage id 0, or the
    // second tutorial scene 2, makes a duplicate.
    for (int id : {0, 1}) {
        auto stage = Entry("field/stage-" + std::to_string(id));
        stage["stageId"] = id;
        doc["stages"].push_back(stage);
    }
    for (int scene : {2, 3}) {
        auto tutorial = Entry("field/tutorial-" + std::to_string(scene));
        tutorial["scene"] = scene;
        doc["tutorial"].push_back(tutorial);
    }
    return doc;
}

// Load takes a folder, not a file, so the text is written under the name the catalogue looks for.
// A CatalogueError passes through to the calling test.
StageCatalogue LoadText(const std::string& text)
{
    CatalogueFolder dir;
    dir.Write(StageCatalogue::FileName, text);
    return StageCatalogue::Load(dir.Path());
}

TEST(StageCatalogue, ReadsEveryKeyInFileOrder)
{
    // The ids run 4 then 1, so a reader that sorted by id would fail. The extra key "later" must
    // be ignored, not refused.
    auto catalogue = LoadText(R"({
        "stages": [ {"stageId": 4, "columns": 12, "height": 8, "wrapAround": true, "moveTimeInMs": 15000,
                     "fee": 500, "field": "f4", "background": "b", "preview": "p", "later": 1},
                    {"stageId": 1, "columns": 7, "height": 6, "wrapAround": false, "moveTimeInMs": 20000,
                     "fee": 50, "field": "f1", "background": "b", "preview": "p"} ],
        "tutorial": [ {"scene": 2, "columns": 16, "height": 6, "wrapAround": true, "moveTimeInMs": 20000,
                       "fee": 0, "field": "tf", "background": "tb", "preview": "tp"} ] })");
    ASSERT_EQ(catalogue.stages.size(), 2u);
    const auto& stage = catalogue.stages[0];
    EXPECT_EQ(stage.id, 4);
    EXPECT_EQ(stage.columns, 12);
    EXPECT_EQ(stage.height, 8);
    EXPECT_TRUE(stage.wrapAround);
    EXPECT_EQ(stage.moveTimeInMs, 15000);
    EXPECT_EQ(stage.fee, 500);
    EXPECT_EQ(stage.field, "f4");
    EXPECT_EQ(stage.background, "b");
    EXPECT_EQ(stage.preview, "p");
    EXPECT_EQ(catalogue.stages[1].id, 1);
    ASSERT_EQ(catalogue.tutorial.size(), 1u);
    EXPECT_EQ(catalogue.tutorial[0].scene, 2);
    EXPECT_EQ(catalogue.tutorial[0].stage.id, -1) << "a tutorial field is never matched on";
    EXPECT_EQ(catalogue.tutorial[0].stage.columns, 16);
    EXPECT_EQ(catalogue.tutorial[0].stage.preview, "tp");
}

TEST(StageCatalogue, RefusesStagesThatCannotBePlayedNamingTheEntry)
{
    struct Case {
        const char* problem;
        // Changes one thing in a valid document so that it causes the problem named above.
        std::function<void(nlohmann::json&)> spoil;
    };
    // The limits are tested one step outside: 0 and 17 columns, 0 and 16 rows. For duplicates the
    // later entry is the one reported, and field names are compared across both lists, with stages
    // counted before tutorial fields.
    const Case cases[] = {
        {"stages[0].columns: must be at least 1", [](auto& doc) { doc["stages"][0]["columns"] = 0; }},
        {"stages[1].columns: must be at most 16", [](auto& doc) { doc["stages"][1]["columns"] = 17; }},
        {"stages[0].height: must be at least 1", [](auto& doc) { doc["stages"][0]["height"] = 0; }},
        {"stages[0].height: must be at most 15", [](auto& doc) { doc["stages"][0]["height"] = 16; }},
        {"tutorial[1].columns: must be at most 16", [](auto& doc) { doc["tutorial"][1]["columns"] = 40; }},
        {"tutorial[0].height: must be at least 1", [](auto& doc) { doc["tutorial"][0]["height"] = -3; }},
        {"stages[0].moveTimeInMs: must be more than 0", [](auto& doc) { doc["stages"][0]["moveTimeInMs"] = 0; }},
        {"stages[0].fee: must not be negative", [](auto& doc) { doc["stages"][0]["fee"] = -5; }},
        {"stages[0].stageId: must not be negative", [](auto& doc) { doc["stages"][0]["stageId"] = -1; }},
        {"stages[1].stageId: 0 appears more than once", [](auto& doc) { doc["stages"][1]["stageId"] = 0; }},
        {"stages[1].field: \"field/stage-0\" is already the field of stages[0]",
         [](auto& doc) { doc["stages"][1]["field"] = "field/stage-0"; }},
        {"tutorial[0].field: \"field/stage-1\" is already the field of stages[1]",
         [](auto& doc) { doc["tutorial"][0]["field"] = "field/stage-1"; }},
        {"tutorial[1].field: \"field/tutorial-2\" is already the field of tutorial[0]",
         [](auto& doc) { doc["tutorial"][1]["field"] = "field/tutorial-2"; }},
        {"stages[0].preview: missing", [](auto& doc) { doc["stages"][0].erase("preview"); }},
        {"stages[0].wrapAround: missing", [](auto& doc) { doc["stages"][0].erase("wrapAround"); }},
        {"tutorial: missing", [](auto& doc) { doc.erase("tutorial"); }},
        {"tutorial[0].scene: missing", [](auto& doc) { doc["tutorial"][0].erase("scene"); }},
        {"tutorial[1].scene: 2 appears more than once", [](auto& doc) { doc["tutorial"][1]["scene"] = 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        // Each case starts from a fresh document, so no earlier damage carries over.
        auto doc = GoodFile();
        c.spoil(doc);
        CatalogueFolder dir;
        dir.Write(StageCatalogue::FileName, doc.dump());
        try {
            StageCatalogue::Load(dir.Path());
            ADD_FAILURE() << "accepted";
        } catch (const CatalogueError& error) {
            EXPECT_EQ(error.Problem(), c.problem);
            // The error must also carry the full path of the file, not just its name.
            EXPECT_EQ(error.File(), dir.Path() / StageCatalogue::FileName);
        }
    }
}

TEST(StageCatalogue, AcceptsTheLargestFieldTheRulesPlayAndSharedPictures)
{
    // Tests both ends of the allowed range, the largest field and a single cell. The limits are
    // set through the constants but checked as 16 and 15, so changing a constant fails here.
    auto doc = GoodFile();
    doc["stages"][0]["columns"] = StageCatalogue::MaxColumns;
    doc["stages"][0]["height"] = StageCatalogue::MaxHeight;
    doc["stages"][1]["columns"] = 1;
    doc["stages"][1]["height"] = 1;
    // Only fields must differ: the tutorial shows one background for all its scenes.
    auto catalogue = LoadText(doc.dump());
    EXPECT_EQ(catalogue.stages[0].columns, 16);
    EXPECT_EQ(catalogue.stages[0].height, 15);
    EXPECT_EQ(catalogue.tutorial[0].stage.background, catalogue.tutorial[1].stage.background);
}

TEST(StageCatalogue, ShippedStagesRiseFromAClassicBoardToWideRings)
{
    auto catalogue = StageCatalogue::Load(DefaultAssetsDir());
    const auto& list = catalogue.stages;
    // Must hold before front and back are called below, which are undefined on an empty list.
    ASSERT_EQ(list.size(), 18u);

    const auto& first = list.front();
    EXPECT_EQ(first.columns, 7);
    EXPECT_EQ(first.height, 6);
    EXPECT_FALSE(first.wrapAround);
    EXPECT_TRUE(list.back().wrapAround);

    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& stage = list[i];
        SCOPED_TRACE(::testing::Message() << "stage " << i);
        // Shipped ids equal their position in the list, a stricter rule than Load applies: it
        // accepts 4 before 1.
        EXPECT_EQ(stage.id, static_cast<int>(i));
        // Four in a row must fit both across and up; the field views are built for at most 16 x 10.
        EXPECT_GE(stage.columns, 4);
        EXPECT_GE(stage.height, 4);
        EXPECT_LE(stage.height, 10);
        EXPECT_GT(stage.fee, 0);
        if (i > 0) {
            const auto& before = list[i - 1];
            // From one stage to the next the width may stay the same, the fee must rise, and the
            // time per move may not grow.
            EXPECT_GE(stage.columns, before.columns);
            EXPECT_GT(stage.fee, before.fee);
            EXPECT_LE(stage.moveTimeInMs, before.moveTimeInMs);
        }
    }
    // A new player starts with 1000 gold and must be able to pay the first stage's fee.
    EXPECT_LT(first.fee, 1000);
}

TEST(StageCatalogue, ShippedTutorialFieldsHoldTheColumnsTheScenesAskFor)
{
    auto catalogue = StageCatalogue::Load(DefaultAssetsDir());
    const auto& tutorial = catalogue.tutorial;
    ASSERT_EQ(tutorial.size(), 4u);
    struct Case {
        int scene;
        int highestColumn; // the column the scene asks the player to use
    };
    // Column numbers start at 0, so the 15 in scene 2 needs a field of 16 columns.
    const Case cases[] = {{2, 15}, {3, 7}, {4, 3}, {5, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Looks the scene up by number, so the order of the tutorial list does not matter.
        auto found = std::find_if(tutorial.begin(), tutorial.end(), [&](const auto& t) { return t.scene == c.scene; });
        // Stops before the iterator is used, since end() must not be dereferenced.
        ASSERT_NE(found, tutorial.end());
        // Strictly greater, because with columns counted from 0 the highest usable one is the
        // width less one: scene 4 asks for column 3 and needs at least 4 columns.
        EXPECT_GT(found->stage.columns, c.highestColumn);
        EXPECT_LE(found->stage.height, 10);
    }
}

} // namespace
} // namespace quadlo::wire
