/*
 * Finds the assets folder from the running program's own path, falling back to the compiled-in
 * QUADLO_ASSETS_DIR.
 */
#include "protocol/AssetsFolder.h"

#include <system_error>

namespace quadlo::protocol {

std::filesystem::path AssetsFolderFor(const std::filesystem::path& program)
{
    std::error_code error;
    const auto installed = program.parent_path().parent_path() / "share" / "quadlo" / "assets";
    // With the error argument a missing or unreadable path gives false instead of throwing, so the
    // fallback is reached.
    if (std::filesystem::is_regular_file(installed / "stages.json", error))
        return installed;
    return QUADLO_ASSETS_DIR;
}

std::filesystem::path DefaultAssetsFolder()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(QUADLO_ASSETS_DIR) : AssetsFolderFor(program);
}

} // namespace quadlo::protocol
