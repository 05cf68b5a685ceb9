#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace quadlo::wire {

// A catalogue file that is missing or malformed; start-up stops and shows what().
class CatalogueError : public std::runtime_error {
public:
    CatalogueError(std::filesystem::path file, std::string problem);

    const std::filesystem::path& File() const { return _file; }
    // The problem alone, without the file name: "cubes[3].cost: expected an integer".
    const std::string& Problem() const { return _problem; }

private:
    std::filesystem::path _file;
    std::string _problem;
};

// The folder of the catalogue files built into this program; the client and the server may
// read another one.
std::filesystem::path DefaultAssetsDir();

} // namespace quadlo::wire
