#pragma once

// Headless clients started as their own processes against a real quadlo-server, and what they
// printed: "state: A -> B" lines, "bot: ..." lines and the scripted client's JSON events.

#include "tests/backend/ServerFixture.h"

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::e2e::testing {

using nlohmann::json;
using Seconds = std::chrono::duration<double>;

// Long enough for a whole match on a loaded machine; every wait ends as soon as its state shows.
inline constexpr Seconds Patience{90};

class ClientProcess {
public:
    // Runs `argv` (argv[0] the program) with its own stdout and stderr read line by line.
    explicit ClientProcess(std::vector<std::string> argv);
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Waits for a printed line satisfying `match`; false when the process ended or time ran out first.
    bool WaitForLine(const std::function<bool(const std::string&)>& match, Seconds timeout = Patience);
    bool WaitForText(const std::string& text, Seconds timeout = Patience);
    // Waits for a JSON event of kind `e` satisfying `match`; the event, or none.
    std::optional<json> WaitForEvent(const std::string& e, const std::function<bool(const json&)>& match = {},
                                     Seconds timeout = Patience);
    // The exit status once the process ended (signals as 128 + number); none when time ran out.
    std::optional<int> Wait(Seconds timeout = Patience);
    void Kill();

    std::vector<std::string> Lines() const;
    std::vector<json> Events(const std::string& e) const;
    // Everything printed, for failure messages.
    std::string Transcript() const;
    bool Has(const std::string& text) const;

private:
    void Read(int fd, bool isStdout);

    pid_t _pid = -1;
    std::optional<int> _status;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _lines; // stdout
    std::string _stderr;
    int _openStreams = 2;
    std::thread _out;
    std::thread _err;
};

// A server for one test on a free port and the machine's clock, with `extra` flags; unless
// they say otherwise, both clients reach the board before the first turn and no bot joins a
// player waiting for another.
backend::testing::ServerProcess::Options Server(std::vector<std::string> extra = {});

// Scripted clients (the test program) and the game's own binary in bot mode.
std::vector<std::string> ScriptedClient(const backend::testing::ServerProcess& server,
                                        const std::filesystem::path& folder, const std::string& asA,
                                        const std::string& asB);
std::vector<std::string> BotClient(const backend::testing::ServerProcess& server, const std::filesystem::path& folder,
                                   int matches = 1);

// [[player, column], ...] of a board event, as moves.
std::vector<std::pair<int, int>> BoardOf(const json& event);

} // namespace quadlo::e2e::testing
