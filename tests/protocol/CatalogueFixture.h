/*
 * Creates a uniquely named folder under the system's temporary directory, lets a test write files
 * into it, and deletes it with its contents when the object goes out of scope.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace quadlo::wire::fixtures {

// A private folder of catalogue files for one test, removed afterwards.
class CatalogueFolder {
public:
    CatalogueFolder()
    {
        // The process id separates test programs running at once; the atomic counter separates
        // folders within one process.
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path() /
            ("quadlo-catalogue-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so a folder left by a killed run could otherwise bring old files
        // into this one.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    // A copy would delete the same folder a second time, while the other object still uses it.
    CatalogueFolder(const CatalogueFolder&) = delete;
    CatalogueFolder& operator=(const CatalogueFolder&) = delete;
    ~CatalogueFolder()
    {
        // With an error code the removal reports failure instead of throwing, which from a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }

    const std::filesystem::path& Path() const { return _path; }

    const CatalogueFolder& Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream closes at the end of this statement, so the text can be read back
        // at once.
        std::ofstream(_path / name, std::ios::binary) << text;
        return *this;
    }

private:
    std::filesystem::path _path;
};

} // namespace quadlo::wire::fixtures
