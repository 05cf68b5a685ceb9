#include "platform/DesktopLinks.h"

#include "core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string_view>
#include <thread>

extern char** environ;

namespace quadlo::platform {

bool OpenWithDefaultHandler(const std::string& url)
{
    const std::string_view link(url);
    if (!(link.starts_with("https://") || link.starts_with("http://") || link.starts_with("mailto:") ||
          link.starts_with("file://"))) {
        core::log::Warning("links: refused to open '" + url + "'");
        return false;
    }
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        core::log::Warning("links: xdg-open could not be started for '" + url + "'");
        return false;
    }
    // xdg-open hands the link on and ends; its status is not the player's concern, but it is
    // waited for, or every link opened would leave a finished process behind until the game quits.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace quadlo::platform
