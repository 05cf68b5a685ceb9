// Reminders on a real desktop notification service: a session bus of the test's own, with a
// notification daemon on a virtual X display, which records every notification it shows.

#include "platform/LibnotifyDisplay.h"

#include "core/Log.h"
#include "tests/core/StoreFixture.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::platform {
namespace {

using quadlo::testing::ChildProcess;
using quadlo::testing::Seconds;

constexpr const char* Title = "Free gold is waiting for you!";
constexpr const char* Text = "Claim your free gold boost now.";

// The program's path, "" when it is not installed.
std::string Which(const std::string& program)
{
    std::string path;
    // `command -v` is part of the shell, hence popen. For a missing program it prints nothing and
    // `path` stays empty.
    if (FILE* found = ::popen(("command -v " + program + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof(buffer), found))
            path += buffer;
        ::pclose(found);
    }
    // The path is used as a program to start, so the line end that came with it has to go.
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    return path;
}

// Waits up to 30 seconds for the first line of output that is not empty. The result is "" when
// none came, which the callers take as a failed start.
std::string FirstLine(ChildProcess& process)
{
    std::string line;
    process.WaitForLine(
        ChildProcess::Stream::Out,
        [&](const std::string& l) {
            line = l;
            return !l.empty();
        },
        Seconds(30));
    return line;
}

// A session bus of the test's own (set as this process's session bus), and on demand a
// notification daemon on a virtual display that writes "app|title|text" for each notification
// it shows to Shown().
class Desktop {
public:
    Desktop()
    {
        // The bus prints its address on standard output, so reading that line yields the address
        // and also shows that the bus is up. Its socket lies in the temporary folder, apart from
        // the user's own session bus.
        _bus = std::make_unique<ChildProcess>(
            std::vector<std::string>{Which("dbus-daemon"), "--session", "--nofork", "--print-address=1",
                                     "--address=unix:path=" + (_folder.Path() / "bus").string()});
        const std::string address = FirstLine(*_bus);
        if (address.empty())
            throw std::runtime_error("the session bus did not start");
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }

    void StartNotificationService()
    {
        // With -displayfd the server picks a free display number and writes it to standard output,
        // so the test cannot collide with a display already in use.
        _display = std::make_unique<ChildProcess>(std::vector<std::string>{Which("Xvfb"), "-displayfd", "1", "-screen",
                                                                           "0", "800x600x24", "-nolisten", "tcp"});
        const std::string number = FirstLine(*_display);
        if (number.empty())
            throw std::runtime_error("Xvfb did not start");
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        // The daemon runs this script for each notification, with application, title and text as
        // the first three arguments. The rule in dunstrc matches any title.
        const auto script = _folder.Path() / "record.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$1\" \"$2\" \"$3\" >> '"
                              << (_folder.Path() / "shown.txt").string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::ofstream(_folder.Path() / "dunstrc") << "[global]\n    monitor = 0\n[record]\n    summary = \"*\"\n"
                                                  << "    script = " << script.string() << "\n";
        // Started last, because it inherits DISPLAY and the bus address from this process's
        // environment.
        _daemon = std::make_unique<ChildProcess>(
            std::vector<std::string>{Which("dunst"), "-config", (_folder.Path() / "dunstrc").string()});
        // Count gives -1 until the daemon answers. After 300 tries this returns without an error,
        // so the caller has to check.
        for (int i = 0; i < 300 && Count("displayed") < 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // What the daemon has shown so far.
    std::vector<std::string> Shown() const
    {
        // Before the first notification the file does not exist; the read then fails and the list
        // is empty.
        std::ifstream in(_folder.Path() / "shown.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Waits a while for the daemon to have shown `count` notifications.
    std::vector<std::string> ShownWhen(std::size_t count) const
    {
        // Gives up after 500 pauses of 10 ms and returns what there is, so the caller's comparison
        // shows what is missing.
        for (int i = 0; i < 500 && Shown().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Shown();
    }

    // The daemon's count of notifications "displayed" now (or "history"); -1 when it does not answer.
    static int Count(const std::string& which)
    {
        ChildProcess query({Which("dunstctl"), "count", which});
        const auto status = query.Wait(Seconds(10));
        const std::string out = query.Text(ChildProcess::Stream::Out);
        // No exit within 10 seconds, a failing exit code and empty output all count as no answer,
        // so -1 stays distinct from a real count of 0.
        if (!status || *status != 0 || out.empty())
            return -1;
        return std::atoi(out.c_str());
    }

private:
    // Members are destroyed in reverse order: the daemon goes before the display and the bus it
    // uses, and the folder with the socket and the script goes last.
    core::testing::TempFolder _folder;
    std::unique_ptr<ChildProcess> _bus;
    std::unique_ptr<ChildProcess> _display;
    std::unique_ptr<ChildProcess> _daemon;
};

struct LogLines {
    std::vector<std::string> Lines()
    {
        // Returns a copy made under the lock, so callers can go through it while more lines
        // arrive.
        std::lock_guard lock(mutex);
        return lines;
    }
    bool Has(const std::string& text)
    {
        // Lines takes the lock itself. Holding it here too would lock a std::mutex twice on one
        // thread.
        for (const auto& line : Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
    // Declared last, so the mutex and the list exist before the first line is captured and outlive
    // the capture.
    core::log::Capture capture{[this](core::log::Level, const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    }};
};

void RequireDesktopTools()
{
    for (const char* program : {"dbus-daemon", "Xvfb", "dunst", "dunstctl"})
        if (Which(program).empty())
            GTEST_SKIP() << "needs " << program << " (scripts/setup installs it)";
}

TEST(LibnotifyDisplay, AReminderAppearsOnTheNotificationServiceAndIsTakenBackOnReturn)
{
    RequireDesktopTools();
    // GTEST_SKIP returns only from the helper, so the test must ask and leave by itself.
    if (::testing::Test::IsSkipped())
        return;
    // Comes before the display, so that the bus address is in the environment when the display is
    // built.
    Desktop desktop;
    LogLines log;
    LibnotifyDisplay display;

    // Before the desktop's service runs, the reminder can only go to the log.
    display.Show(Title, Text);
    display.Flush();
    EXPECT_TRUE(log.Has(std::string("notification: ") + Title));

    desktop.StartNotificationService();
    ASSERT_GE(Desktop::Count("displayed"), 0) << "the notification daemon did not start";
    display.Show(Title, Text);
    display.Show("Your cubes miss you.", Text);
    display.Flush();
    EXPECT_EQ(desktop.ShownWhen(2),
              (std::vector<std::string>{std::string("Quadlo|") + Title + "|" + Text,
                                        std::string("Quadlo|Your cubes miss you.|") + Text}));
    // Two and not three: the reminder shown before the service ran went to the log and is not sent
    // later.
    EXPECT_EQ(Desktop::Count("displayed"), 2);

    display.WithdrawAll();
    display.Flush();
    // An unanswered query also gives -1, so the loop goes on until a real 0 or until its tries run
    // out.
    int displayed = -1;
    for (int i = 0; i < 200 && (displayed = Desktop::Count("displayed")) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(displayed, 0) << "the reminders stay on the screen after the game came back";
}

TEST(LibnotifyDisplay, WithoutASessionBusAReminderGoesToTheLog)
{
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("DISPLAY");
    // The variables are removed above because Desktop sets them for the whole process and does not
    // restore them.
    LogLines log;
    LibnotifyDisplay display;
    display.Show(Title, Text);
    // Nothing is on a screen here, and taking back must still work without a service.
    display.WithdrawAll();
    display.Flush();
    EXPECT_TRUE(log.Has(std::string("notification: ") + Title + " " + Text));
}

} // namespace
} // namespace quadlo::platform
