#include "platform/DesktopLinks.h"

#include "tests/core/StoreFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace quadlo::platform {
namespace {

using core::testing::TempFolder;

// Puts a stand-in for the desktop's handler first on PATH: it writes each argument it gets on a
// line of its own into `calls`, so what reached it shows whether a shell came in between.
class StandInHandler {
public:
    StandInHandler() : _oldPath(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        const auto script = _folder / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << calls().string()
                              << "'; done\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ::setenv("PATH", (_folder.Path().string() + ":" + _oldPath).c_str(), 1);
    }
    ~StandInHandler() { ::setenv("PATH", _oldPath.c_str(), 1); }

    std::filesystem::path calls() const { return _folder / "calls"; }

    // What the handler was given, once `lines` lines are there (or after a few seconds).
    std::string Received(int lines) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string text;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(calls());
            std::stringstream all;
            all << in.rdbuf();
            text = all.str();
            if (std::count(text.begin(), text.end(), '\n') >= lines)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }

private:
    TempFolder _folder;
    std::string _oldPath;
};

// Children of this process that have ended but were never waited for.
int FinishedUnwaitedChildren()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (name) state ppid ...: the name may hold spaces, so read from its closing parenthesis.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && state == 'Z')
            ++count;
    }
    return count;
}

TEST(DesktopLinks, OnlyWebMailAndFileLinksAreHandedOn)
{
    StandInHandler handler;
    for (const char* refused : {"", "quadlo://user/ABC", "javascript:alert(1)", "--help", "ftp://example.net/",
                                "HTTPS://example.net/", " https://example.net/"}) {
        EXPECT_FALSE(OpenWithDefaultHandler(refused)) << refused;
    }
    EXPECT_TRUE(OpenWithDefaultHandler("mailto:help@example.net"));
    EXPECT_EQ(handler.Received(1), "mailto:help@example.net\n") << "nothing refused reached the handler";
}

TEST(DesktopLinks, ALinkReachesTheHandlerAsOneArgumentAndTheHandlerIsWaitedFor)
{
    StandInHandler handler;
    const std::string link = "https://example.net/a b;touch x$(id)`id`'\"&c=1";
    ASSERT_TRUE(OpenWithDefaultHandler(link));
    EXPECT_EQ(handler.Received(1), link + "\n");
    // Only once the first has written, as two handlers run side by side.
    ASSERT_TRUE(OpenWithDefaultHandler("file:///tmp/picture.png"));
    EXPECT_EQ(handler.Received(2), link + "\nfile:///tmp/picture.png\n");

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (FinishedUnwaitedChildren() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(FinishedUnwaitedChildren(), 0) << "an opened link left its handler's process behind";
}

} // namespace
} // namespace quadlo::platform
