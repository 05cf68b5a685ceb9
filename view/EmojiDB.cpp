/*
 * Reads the emoji entries from the catalogue file and serves pictures by id with a linear search.
 * Load checks for repeated ids and the constructor for an empty list, which is what lets Get use
 * front() as its fallback.
 */
#include "view/EmojiDB.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "protocol/CatalogueFile.h"

namespace quadlo::view {

EmojiDB EmojiDB::Load(const std::filesystem::path& assetsDir)
{
    wire::CatalogueFile file(assetsDir / FileName);
    std::vector<Emoji> emojis;
    std::set<int> ids;
    for (const auto& entry : file.Entries("emojis")) {
        Emoji emoji;
        emoji.id = entry.Int("id");
        emoji.sprite = entry.String("sprite");
        // insert().second is false when the set already holds the id, so the later of two equal
        // entries is the one reported.
        if (!ids.insert(emoji.id).second) {
            entry.Fail("id", std::to_string(emoji.id) + " appears more than once");
        }
        emojis.push_back(std::move(emoji));
    }
    return EmojiDB(std::move(emojis));
}

EmojiDB::EmojiDB(std::vector<Emoji> emojis) : _emojis(std::move(emojis))
{
    if (_emojis.empty()) {
        throw std::invalid_argument("an emoji catalogue needs at least one emoji");
    }
}

const std::string& EmojiDB::Get(int id) const
{
    auto it = std::find_if(_emojis.begin(), _emojis.end(), [id](const Emoji& e) { return e.id == id; });
    return (it == _emojis.end() ? _emojis.front() : *it).sprite;
}

} // namespace quadlo::view
