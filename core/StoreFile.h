#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quadlo::core {

// The steps of one atomic replacement, in order. A crash before Renamed leaves the old file;
// from Renamed on the new one.
enum class WriteStep {
    TempCreated = 0,
    HalfWritten = 1,
    Written = 2,
    Synced = 3,
    Renamed = 4,
    FolderSynced = 5,
};

// One device file that is only ever replaced whole: the bytes go to "<name>.tmp", are synced,
// renamed over the file, and the folder is synced, so a reader after a crash at any point sees
// either the old bytes or the new ones. Files and the folder are private to the user (0600/0700).
// Not thread-safe; one writer per file.
class StoreFile {
public:
    // Called after each step of a write with the file being written; tests throw from it to
    // stand for a crash at that point.
    using WriteHook = std::function<void(const std::filesystem::path& file, WriteStep step)>;

    explicit StoreFile(std::filesystem::path path, WriteHook hook = {});

    const std::filesystem::path& Path() const { return _path; }

    // The file's bytes, or nothing when it does not exist.
    // Throws std::system_error when it exists but cannot be read.
    std::optional<std::string> Read() const;

    // Replaces the file atomically, creating the folder if needed. Throws std::system_error.
    void Write(std::string_view bytes) const;

    // Keeps a file that cannot be used as "<name>.corrupt-<UTC time>" and returns that path
    // (empty when the file could not be moved; the cause is logged).
    std::filesystem::path SetAside() const;

    // Removes a temporary file that an interrupted write left behind.
    void RemoveStaleTemp() const;

private:
    std::filesystem::path TempPath() const;
    void Step(WriteStep step) const;

    std::filesystem::path _path;
    WriteHook _hook;
};

} // namespace quadlo::core
