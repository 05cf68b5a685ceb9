#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "protocol/CatalogueError.h"

namespace quadlo::view {

// A quick-chat emoji: the number sent in chat and the name of its picture.
struct Emoji {
    int id = 0;
    std::string sprite;
};

// The quick-chat emojis. Read-only once loaded; main thread.
class EmojiDB {
public:
    static constexpr const char* FileName = "emojis.json";

    // Reads FileName from the folder; throws wire::CatalogueError naming the file and the fault.
    static EmojiDB Load(const std::filesystem::path& assetsDir = wire::DefaultAssetsDir());

    // Throws std::invalid_argument when emojis is empty: every look-up needs a first entry.
    explicit EmojiDB(std::vector<Emoji> emojis);

    const std::vector<Emoji>& Emojis() const { return _emojis; }
    int Count() const { return static_cast<int>(_emojis.size()); }

    // The picture of the first emoji with this id, or of the first emoji when none has it.
    const std::string& Get(int id) const;

private:
    std::vector<Emoji> _emojis;
};

} // namespace quadlo::view
