/*
 * Saves pictures as PNG files and works out where they go. The folder functions read the
 * environment at each call and fall back to places under the home folder, or under the current
 * folder when HOME is unset or empty. NewScreenshotName picks an unused name in a given folder,
 * which can be handed to SaveScreenshot.
 */
#include "platform/sdl/ScreenshotFile.h"

#include "core/Log.h"

#include "platform/PngFile.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace quadlo::platform {

bool SaveScreenshot(const std::filesystem::path& file, const engine::render::Image& image)
{
    if (image.IsEmpty())
        return false;
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    // The picture is written beside its target and renamed once complete, so a failed write leaves
    // no half picture under the final name.
    const std::filesystem::path partial = file.string() + ".part";
    const bool ok = WritePng(partial, image);
    if (ok)
        std::filesystem::rename(partial, file, error);
    if (!ok || error) {
        std::filesystem::remove(partial, error);
        core::log::Warning("cannot save the screenshot " + file.string());
        return false;
    }
    return true;
}

std::filesystem::path PicturesFolder()
{
    const char* home = std::getenv("HOME");
    const std::filesystem::path homeDir = home && *home ? home : ".";
    auto expand = [&](std::string value) {
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The slash after $HOME is skipped too: joining homeDir with the absolute "/Pictures"
        // would drop homeDir, while "Pictures" is appended to it.
        if (value.rfind("$HOME", 0) == 0)
            return homeDir / value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
        return std::filesystem::path(value);
    };
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir)
        return expand(dir);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path configDir = config && *config ? std::filesystem::path(config) : homeDir / ".config";
    // If this cannot be opened, the loop reads no lines and the default below applies.
    std::ifstream dirs(configDir / "user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);)
        if (line.rfind("XDG_PICTURES_DIR=", 0) == 0)
            return expand(line.substr(17));
    return homeDir / "Pictures";
}

std::filesystem::path ShareFolder()
{
    // A relative path here is ignored, as if the variable were unset.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache && cache[0] == '/')
        return std::filesystem::path(cache) / "quadlo" / "shared";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".cache" / "quadlo" / "shared";
}

std::filesystem::path NewScreenshotName(const std::filesystem::path& folder)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path file = folder / (std::string("quadlo-") + stamp + ".png");
    // Nothing is created here, so the name counts as taken only once a file is saved under it.
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = folder / (std::string("quadlo-") + stamp + "-" + std::to_string(n) + ".png");
    return file;
}

} // namespace quadlo::platform
