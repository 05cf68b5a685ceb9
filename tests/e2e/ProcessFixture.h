#pragma once

// Headless clients started as their own processes against a real quadlo-server, and what they
// printed: "state: A -> B" lines, "bot: ..." lines and the scripted client's JSON events.

#include "tests/support/ChildProcess.h"
#include "tests/support/ServerProcess.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quadlo::e2e::testing {

using nlohmann::json;
using quadlo::testing::Seconds;
using quadlo::testing::ServerProcess;

// Long enough for a whole match on a loaded machine; every wait ends as soon as its state shows.
inline constexpr Seconds Patience{90};

// A headless client process; its stdout is where it prints its states and events.
class ClientProcess : public quadlo::testing::ChildProcess {
public:
    explicit ClientProcess(std::vector<std::string> argv, Input input = Input::Inherit)
        : ChildProcess(std::move(argv), input)
    {}

    // Waits for a printed line satisfying `match`; false when the process ended or time ran out first.
    bool WaitForLine(const std::function<bool(const std::string&)>& match, Seconds timeout = Patience)
    {
        return ChildProcess::WaitForLine(Stream::Out, match, timeout);
    }
    bool WaitForText(const std::string& text, Seconds timeout = Patience);
    // Waits for a JSON event of kind `e` satisfying `match`; the event, or none.
    std::optional<json> WaitForEvent(const std::string& e, const std::function<bool(const json&)>& match = {},
                                     Seconds timeout = Patience);
    // The exit status once the process ended (signals as 128 + number); none when time ran out.
    std::optional<int> Wait(Seconds timeout = Patience) { return ChildProcess::Wait(timeout); }

    std::vector<std::string> Lines() const { return ChildProcess::Lines(Stream::Out); }
    std::vector<json> Events(const std::string& e) const;
    // Everything printed, for failure messages.
    std::string Transcript() const;
    bool Has(const std::string& text) const;
    using ChildProcess::WriteLine;
};

// A player of the social tests: the whole game in a process of its own (quadlo_e2e_social),
// driven through the UI harness one command at a time (the commands are listed there).
class SocialClient {
public:
    // `realClock`: the device's wall clock follows the machine's, for a server on the machine's
    // clock; otherwise it stands still until the test advances it.
    SocialClient(const ServerProcess& server, const std::filesystem::path& folder, bool realClock = false);
    ~SocialClient();
    SocialClient(const SocialClient&) = delete;
    SocialClient& operator=(const SocialClient&) = delete;

    // Runs one command to its end and returns its answer; throws, naming the command and what
    // the player saw, when it failed or did not end in time.
    json Do(const std::string& command, Seconds timeout = Patience);
    std::string Text(const std::string& path) { return Do("text " + path)["text"]; }
    // Ends the game as a player closes it.
    void Quit();

    const std::string& Id() const { return _id; }
    const std::string& Nick() const { return _nick; }
    ClientProcess& Process() { return _process; }

private:
    ClientProcess _process;
    int _next = 0;
    std::string _id;
    std::string _nick;
};

// A server for one test on a free port and the machine's clock, with `extra` flags; unless
// they say otherwise, both clients reach the board before the first turn and no bot joins a
// player waiting for another.
ServerProcess::Options Server(std::vector<std::string> extra = {});

// Scripted clients (the test program) and the game's own binary in bot mode.
std::vector<std::string> ScriptedClient(const ServerProcess& server, const std::filesystem::path& folder,
                                        const std::string& asA, const std::string& asB);
// A server whose clock moves only when the test advances it, for the social tests.
ServerProcess::Options SocialServer();
std::vector<std::string> BotClient(const ServerProcess& server, const std::filesystem::path& folder, int matches = 1);

// [[player, column], ...] of a board event, as moves.
std::vector<std::pair<int, int>> BoardOf(const json& event);

} // namespace quadlo::e2e::testing
