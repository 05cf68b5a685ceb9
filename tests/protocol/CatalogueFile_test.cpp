/*
 * Checks the JSON reader for catalogue files: which inputs it accepts, and how it reports the ones
 * it refuses. Tests write a text into a temporary folder, open it with CatalogueFile, take a named
 * list through Entries and read typed fields from each entry. A fault arrives as a CatalogueError
 * carrying the file path and a problem text that leads to the place, such as items[1].name. The
 * last two tests turn to files that are absent and to the shipped gold packs.
 */
#include "protocol/CatalogueFile.h"

#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "protocol/CatalogueError.h"
#include "protocol/CubeCatalogue.h"
#include "protocol/StageCatalogue.h"
#include "tests/protocol/CatalogueFixture.h"

namespace quadlo::wire {
namespace {

using TempFolder = fixtures::CatalogueFolder;

// Reads every field kind of the first entry of "items", so each fault surfaces.
void ReadItems(const std::filesystem::path& file)
{
    CatalogueFile catalogue(file);
    // Reading goes on past the first entry, which the case with the fault in items[1].name depends
    // on. The first fault throws and ends the loop, so the order of the reads below decides which
    // one is reported.
    for (const auto& entry : catalogue.Entries("items")) {
        entry.Int("n");
        // The second argument is the value for an absent key. It does not cover a key that is
        // present with null, which is refused as a wrong type.
        entry.Int("optional", 7);
        entry.Bool("flag");
        entry.String("name");
    }
}

TEST(CatalogueFile, FaultsAreReportedWithFileEntryAndKey)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    // Apart from its one fault, an entry here holds valid fields, so the reads before the fault
    // pass. In the trailing comma case, the comma is character 20 and the brace after it character
    // 21, where a key was expected; hence column 21. The values of plus and minus 3000000000 lie
    // outside a 32-bit int and must be refused, not wrapped.
    const Case cases[] = {
        {"", "not valid JSON: parse error at line 1, column 1"},
        {R"({"items": [ {"n": 1,} ]})",
         "not valid JSON: parse error at line 1, column 21: syntax error while parsing object key"},
        {R"([1, 2])", "expected a JSON object at the top, found array"},
        {R"({"other": []})", "items: missing"},
        {R"({"items": {"n": 1}})", "items: expected a list, found object"},
        {R"({"items": []})", "items: must hold at least one entry"},
        {R"({"items": [ {"n": 1, "flag": true, "name": "a"}, 5 ]})", "items[1]: expected an object, found an integer"},
        {R"({"items": [ {"flag": true, "name": "a"} ]})", "items[0].n: missing"},
        {R"({"items": [ {"n": "1", "flag": true, "name": "a"} ]})", "items[0].n: expected an integer, found string"},
        {R"({"items": [ {"n": 1.5, "flag": true, "name": "a"} ]})",
         "items[0].n: expected an integer, found a fraction"},
        {R"({"items": [ {"n": 3000000000, "flag": true, "name": "a"} ]})", "items[0].n: number out of range"},
        {R"({"items": [ {"n": -3000000000, "flag": true, "name": "a"} ]})", "items[0].n: number out of range"},
        {R"({"items": [ {"n": 1, "optional": null, "flag": true, "name": "a"} ]})",
         "items[0].optional: expected an integer, found null"},
        {R"({"items": [ {"n": 1, "flag": 1, "name": "a"} ]})",
         "items[0].flag: expected true or false, found an integer"},
        {R"({"items": [ {"n": 1, "flag": true, "name": ""} ]})", "items[0].name: must not be empty"},
        {R"({"items": [ {"n": 1, "flag": true, "name": "a"}, {"n": 2, "flag": true} ]})", "items[1].name: missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempFolder dir;
        dir.Write("items.json", c.text);
        try {
            ReadItems(dir.Path() / "items.json");
            ADD_FAILURE() << "accepted";
        } catch (const CatalogueError& error) {
            EXPECT_EQ(error.File(), dir.Path() / "items.json");
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test. The parse errors need it, because the JSON library adds its own wording after
            // the part given in the table.
            EXPECT_EQ(error.Problem().rfind(c.problem, 0), 0u) << error.Problem();
            EXPECT_EQ(std::string(error.what()), (dir.Path() / "items.json").string() + ": " + error.Problem());
        }
    }
}

TEST(CatalogueFile, WellFormedEntriesAreReadWithUnknownKeysIgnored)
{
    TempFolder dir;
    dir.Write("items.json", R"({"items": [ {"n": -4, "flag": false, "name": "x", "later": [1]},
                                           {"n": 2147483647, "optional": 0, "flag": true, "name": "y"} ],
                                "comment": "anything"})");
    // The unknown keys sit at both levels, "later" inside an entry and "comment" beside the list,
    // and neither stops the load.
    CatalogueFile catalogue(dir.Path() / "items.json");
    auto entries = catalogue.Entries("items");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Int("n"), -4);
    EXPECT_EQ(entries[0].Int("optional", 7), 7);
    EXPECT_FALSE(entries[0].Bool("flag"));
    EXPECT_EQ(entries[0].String("name"), "x");
    // 2147483647 is the largest 32-bit int, the last value accepted on that side.
    EXPECT_EQ(entries[1].Int("n"), 2147483647);
    // A stored 0 counts as present, so it wins over the fallback of 7. The first entry lacks the
    // key and gets the 7.
    EXPECT_EQ(entries[1].Int("optional", 7), 0);
    EXPECT_TRUE(entries[1].Bool("flag"));
}

TEST(CatalogueFile, EveryCatalogueNamesItsMissingFile)
{
    TempFolder empty;
    // Each name serves as the trace label and as the file expected in the error. The folder itself
    // exists, so what fails is the opening of the file inside it. The lambdas hold a reference to
    // the folder and must run while it is alive.
    const std::pair<const char*, std::function<void()>> loaders[] = {
        {CubeCatalogue::FileName, [&] { CubeCatalogue::Load(empty.Path()); }},
        {StageCatalogue::FileName, [&] { StageCatalogue::Load(empty.Path()); }},
        {"items.json", [&] { CatalogueFile(empty.Path() / "items.json"); }},
    };
    for (const auto& [name, load] : loaders) {
        SCOPED_TRACE(name);
        try {
            load();
            ADD_FAILURE() << "loaded from an empty folder";
        } catch (const CatalogueError& error) {
            EXPECT_EQ(error.File(), empty.Path() / name);
            EXPECT_EQ(error.Problem(), "cannot be read: No such file or directory");
        }
    }
}

TEST(CatalogueFile, ShippedGoldPacksAreTheFourStorePacks)
{
    CatalogueFile packs(DefaultAssetsDir() / "packs.json");
    // Keying by id makes the comparison independent of the order in the file. An added, dropped or
    // repriced pack changes the map and fails the test.
    std::map<std::string, int> gold;
    for (const auto& entry : packs.Entries("packs")) {
        gold[entry.String("id")] = entry.Int("gold");
    }
    const std::map<std::string, int> expected = {
        {"gold_tier2", 12500}, {"gold_tier5", 32500}, {"gold_tier10", 70000}, {"gold_tier20", 160000}};
    EXPECT_EQ(gold, expected);
}

} // namespace
} // namespace quadlo::wire
