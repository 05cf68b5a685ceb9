/*
 * Loads the gold packs in file order, stopping at the first bad entry, and looks them up by id;
 * loading uses that same lookup to catch repeated ids.
 */
#include "protocol/PackCatalogue.h"

#include <utility>

#include "protocol/CatalogueFile.h"

namespace quadlo::wire {

PackCatalogue PackCatalogue::Load(const std::filesystem::path& assetsDir)
{
    CatalogueFile file(assetsDir / FileName);
    PackCatalogue catalogue;
    for (const auto& entry : file.Entries("packs")) {
        Pack pack;
        pack.id = entry.String("id");
        pack.gold = entry.Int("gold");
        const CatalogueEntry stores = entry.Object("storeIds");
        pack.googlePlayId = stores.String("GooglePlay");
        pack.appleAppStoreId = stores.String("AppleAppStore");
        if (pack.gold < 1)
            entry.Fail("gold", "must be at least 1");
        // Runs before push_back, or the pack would find itself.
        if (catalogue.Find(pack.id))
            entry.Fail("id", "\"" + pack.id + "\" appears more than once");
        catalogue.packs.push_back(std::move(pack));
    }
    return catalogue;
}

const PackCatalogue::Pack* PackCatalogue::Find(std::string_view id) const
{
    // The pointer leads into packs, so it may dangle once that vector is changed or destroyed.
    for (const auto& pack : packs)
        if (pack.id == id)
            return &pack;
    return nullptr;
}

} // namespace quadlo::wire
