#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::wire {

// packs.json: the gold packs sold through the phone stores, each a consumable product.
struct PackCatalogue {
    static constexpr const char* FileName = "packs.json";

    struct Pack {
        std::string id; // "gold_tier5"
        int gold = 0;
        std::string googlePlayId; // the product id on the Android store
        std::string appleAppStoreId; // the product id on the Apple store
    };

    // Reads FileName from the folder. Throws CatalogueError naming the file, the entry and the
    // key at fault: a missing key, a wrong type, gold below 1, a repeated pack id.
    static PackCatalogue Load(const std::filesystem::path& assetsDir);

    // The pack with that id, or null.
    const Pack* Find(std::string_view id) const;

    std::vector<Pack> packs; // at least one, in shop order
};

} // namespace quadlo::wire
