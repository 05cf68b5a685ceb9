/*
 * Gives each test a folder of its own in the system's temporary directory and deletes it with the
 * object.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace quadlo::view::fixtures {

// A private folder for one test (catalogue files, a device store), removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        // The process id separates test programs running at the same time, the counter the folders
        // within one. A folder left behind under a reused process id is emptied first.
        _path = std::filesystem::temp_directory_path() /
            ("quadlo-view-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    // A copy would delete the same folder a second time, perhaps while the other object still uses
    // it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder()
    {
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the program.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }

    const std::filesystem::path& Path() const { return _path; }

    const TempFolder& Write(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read straight away.
        std::ofstream(_path / name, std::ios::binary) << text;
        return *this;
    }

private:
    std::filesystem::path _path;
};

} // namespace quadlo::view::fixtures
