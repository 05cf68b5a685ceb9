/*
 * Emoji pictures are looked up by id, with the first entry in place of an unknown one, and a
 * catalogue that repeats an id is refused on loading. The shipped catalogue is held to twelve ids
 * in a row, each with its own picture.
 */
#include "view/EmojiDB.h"

#include <set>

#include <gtest/gtest.h>

#include "tests/view/TempFolder.h"

namespace quadlo::view {
namespace {

using fixtures::TempFolder;

TEST(EmojiDB, GetFindsThePictureOrShowsTheFirstEmoji)
{
    // The higher id is listed first, so falling back to the first entry can be told from falling
    // back to the lowest id.
    EmojiDB emojis({{10004, "emoji/love"}, {10000, "emoji/smile"}});
    EXPECT_EQ(emojis.Count(), 2);
    EXPECT_EQ(emojis.Get(10000), "emoji/smile");
    EXPECT_EQ(emojis.Get(10004), "emoji/love");
    EXPECT_EQ(emojis.Get(10099), "emoji/love");
    EXPECT_EQ(emojis.Get(0), "emoji/love");
}

TEST(EmojiDB, LoadRefusesARepeatedId)
{
    TempFolder dir;
    dir.Write(EmojiDB::FileName, R"({"emojis": [ {"id": 10000, "sprite": "a"}, {"id": 10000, "sprite": "b"} ]})");
    try {
        EmojiDB::Load(dir.Path());
        ADD_FAILURE() << "accepted";
    } catch (const wire::CatalogueError& error) {
        // The message points at the second of the two entries, which has index 1.
        EXPECT_EQ(error.Problem(), "emojis[1].id: 10000 appears more than once");
    }
}

TEST(EmojiDB, ShippedCatalogueHoldsTwelveEmojisFrom10000)
{
    auto emojis = EmojiDB::Load();
    ASSERT_EQ(emojis.Count(), 12);
    std::set<std::string> sprites;
    for (int i = 0; i < emojis.Count(); ++i) {
        EXPECT_EQ(emojis.Emojis()[i].id, 10000 + i);
        sprites.insert(emojis.Emojis()[i].sprite);
    }
    EXPECT_EQ(sprites.size(), 12u);
}

} // namespace
} // namespace quadlo::view
