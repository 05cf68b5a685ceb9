#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The reader every catalogue file in the assets folder goes through, on the client and the
// server alike, so that both accept exactly the same files.
namespace quadlo::wire {

// One object of a catalogue's list; every accessor names the entry and key when it fails.
class CatalogueEntry {
public:
    CatalogueEntry(const std::filesystem::path& file, std::string where, const nlohmann::json& value);

    int Int(const char* key) const;
    int Int(const char* key, int fallback) const;
    bool Bool(const char* key) const;
    std::string String(const char* key) const;
    // The object under `key`, read with the same checks ("packs[0].storeIds.GooglePlay").
    CatalogueEntry Object(const char* key) const;

    // The entry's place in its file, e.g. "stages[2]".
    const std::string& Where() const { return _where; }

    // Throws a CatalogueError for this entry, e.g. "stages[2].height: must be at least 1".
    [[noreturn]] void Fail(const std::string& problem) const;
    [[noreturn]] void Fail(const char* key, const std::string& problem) const;

private:
    const nlohmann::json& Field(const char* key) const;

    const std::filesystem::path& _file;
    std::string _where;
    const nlohmann::json& _value;
};

// A parsed catalogue file. Throws CatalogueError when it cannot be read or parsed.
class CatalogueFile {
public:
    explicit CatalogueFile(std::filesystem::path file);

    // The entries of the top-level list under listKey; it must exist and hold at least one.
    std::vector<CatalogueEntry> Entries(const char* listKey) const;

    [[noreturn]] void Fail(const std::string& problem) const;

private:
    std::filesystem::path _file;
    nlohmann::json _root;
};

} // namespace quadlo::wire
