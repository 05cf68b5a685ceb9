/*
 * Checks that the server loads its stages, cubes and packs from JSON files and refuses files with
 * a bad entry. The tests work on a temporary copy of the shipped files, so they can spoil an entry
 * without touching the originals. One test looks up known values in an unchanged copy; the other
 * spoils one entry at a time and compares the reported file and problem word for word.
 */
#include "server/game/Catalogue.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "protocol/CatalogueError.h"

namespace quadlo::server::game {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped catalogues that a test may spoil, removed afterwards.
class AssetsCopy {
public:
    AssetsCopy()
    {
        // mkdtemp writes the folder's real name over the six X characters, so it needs a string it
        // may change.
        std::string pattern = (fs::temp_directory_path() / "quadlo-catalogue-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        _path = pattern;
        for (const char* name : {"stages.json", "cubes.json", "packs.json"})
            fs::copy_file(fs::path(QUADLO_ASSETS_DIR) / name, _path / name);
    }
    ~AssetsCopy()
    {
        // With an error code remove_all reports a failure instead of throwing, since an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    // Two objects with the same path would both remove the folder, the first while the second
    // still uses it.
    AssetsCopy(const AssetsCopy&) = delete;
    AssetsCopy& operator=(const AssetsCopy&) = delete;

    std::string Path() const { return _path.string(); }

    void Change(const char* name, const std::function<void(nlohmann::json&)>& change) const
    {
        // The reading stream is a temporary and closes with this statement, before the same file
        // is opened for writing and emptied.
        auto doc = nlohmann::json::parse(std::ifstream(_path / name));
        change(doc);
        std::ofstream(_path / name) << doc.dump();
    }

private:
    fs::path _path;
};

TEST(Catalogue, ServesTheShippedStagesSkinsAndPacks)
{
    AssetsCopy assets;
    auto catalogue = Catalogue::Load(assets.Path());
    ASSERT_EQ(catalogue.Stages().size(), 18u);
    const Stage* ring = catalogue.FindStage(3);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->columns, 8);
    EXPECT_EQ(ring->height, 6);
    EXPECT_TRUE(ring->wrapAround);
    EXPECT_EQ(ring->moveTimeMs, 18000);
    EXPECT_EQ(ring->fee, 200);
    EXPECT_EQ(catalogue.StageRank(3), 3);
    EXPECT_EQ(catalogue.FindStage(99), nullptr);
    EXPECT_EQ(catalogue.CubeCost(8), 250);
    // No value, instead of 0, keeps a cube without a price apart from one that costs nothing.
    EXPECT_EQ(catalogue.CubeCost(36), std::nullopt);
    ASSERT_NE(catalogue.FindPack("gold_tier5"), nullptr);
    EXPECT_EQ(catalogue.FindPack("gold_tier5")->gold, 32500);

    auto quick = Catalogue::Load(assets.Path(), 1500);
    EXPECT_EQ(quick.FindStage(3)->moveTimeMs, 1500) << "the operator's move time replaces every stage's";
}

// The server reads through the client's reader, so a file one side refuses the other refuses
// with the same words.
TEST(Catalogue, RefusesWhatTheClientRefusesNamingTheEntry)
{
    struct Case {
        const char* file;
        const char* problem;
        std::function<void(nlohmann::json&)> spoil;
    };
    // Positions count from zero, as in the JSON arrays. A repeated field or id is reported at the
    // later entry: stages[4] clashes with stages[0], so the message names stages[4].
    const Case cases[] = {
        {"stages.json", "stages[2].columns: must be at most 16", [](auto& doc) { doc["stages"][2]["columns"] = 20; }},
        {"stages.json", "stages[0].height: must be at most 15", [](auto& doc) { doc["stages"][0]["height"] = 16; }},
        {"stages.json", "stages[4].field: \"field/air-sky\" is already the field of stages[0]",
         [](auto& doc) { doc["stages"][4]["field"] = "field/air-sky"; }},
        {"stages.json", "stages[1].wrapAround: missing", [](auto& doc) { doc["stages"][1].erase("wrapAround"); }},
        {"stages.json", "tutorial: missing", [](auto& doc) { doc.erase("tutorial"); }},
        {"cubes.json", "cubes[9].cost: must not be negative", [](auto& doc) { doc["cubes"][9]["cost"] = -1; }},
        {"packs.json", "packs[1].gold: must be at least 1", [](auto& doc) { doc["packs"][1]["gold"] = 0; }},
        {"packs.json", "packs[3].id: \"gold_tier2\" appears more than once",
         [](auto& doc) { doc["packs"][3]["id"] = "gold_tier2"; }},
        {"packs.json", "packs[0].id: missing", [](auto& doc) { doc["packs"][0].erase("id"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        // A fresh copy for each case, so that the one spoiled entry is the only possible problem.
        AssetsCopy assets;
        assets.Change(c.file, c.spoil);
        try {
            Catalogue::Load(assets.Path());
            // Reached only when Load did not throw. The failure is recorded without leaving the
            // loop, so the other cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const wire::CatalogueError& error) {
            EXPECT_EQ(error.Problem(), c.problem);
            EXPECT_EQ(error.File(), fs::path(assets.Path()) / c.file);
        }
    }
}

} // namespace
} // namespace quadlo::server::game
