#pragma once

#include <filesystem>

namespace quadlo::protocol {

// Where the catalogues (stages.json, cubes.json, ...) are: beside an installed program in
// <prefix>/share/quadlo/assets (the program in <prefix>/bin), else, for programs run from the
// build tree, the source tree's assets folder.
std::filesystem::path DefaultAssetsFolder();

// The same rule from a given program's path, for tests.
std::filesystem::path AssetsFolderFor(const std::filesystem::path& program);

} // namespace quadlo::protocol
