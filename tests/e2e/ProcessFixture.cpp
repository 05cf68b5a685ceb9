/*
 * Runs headless clients as child processes and turns what they print into something a test can
 * wait for and compare. The lookups work on stdout line by line, either as plain text or as JSON
 * objects told apart by their "e" field. SocialClient adds a dialogue on top: it writes numbered
 * commands to the child's stdin and finds each answer by its number. The remaining functions build
 * server options and command lines, so that tests share the same flags.
 */
#include "tests/e2e/ProcessFixture.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quadlo::e2e::testing {

// The text may stand anywhere in the line: "-> Menu" matches "state: A -> Menu" whatever the state
// before it.
bool ClientProcess::WaitForText(const std::string& text, Seconds timeout)
{
    return WaitForLine([&](const std::string& line) { return line.find(text) != std::string::npos; }, timeout);
}

namespace {

// Stdout mixes JSON events with plain lines such as "state: ...", so whatever does not start with
// a brace is passed over before parsing.
std::optional<json> EventOf(const std::string& line, const std::string& e)
{
    if (line.empty() || line[0] != '{')
        return std::nullopt;
    // The last argument turns exceptions off: a malformed line comes back as a discarded value and
    // counts as no event.
    json event = json::parse(line, nullptr, false);
    if (event.is_discarded() || !event.contains("e") || event["e"] != e)
        return std::nullopt;
    return event;
}

} // namespace

std::optional<json> ClientProcess::WaitForEvent(const std::string& e, const std::function<bool(const json&)>& match,
                                                Seconds timeout)
{
    std::optional<json> found;
    // The line predicate also keeps the parsed event, so the result of the wait itself can be
    // ignored: `found` stays empty on a timeout or an early end.
    WaitForLine(
        [&](const std::string& line) {
            auto event = EventOf(line, e);
            // An empty `match` accepts the first event of the kind; calling it unchecked would
            // throw std::bad_function_call.
            if (event && (!match || match(*event)))
                found = std::move(event);
            return found.has_value();
        },
        timeout);
    return found;
}

std::vector<json> ClientProcess::Events(const std::string& e) const
{
    std::vector<json> events;
    for (const auto& line : Lines())
        if (auto event = EventOf(line, e))
            events.push_back(std::move(*event));
    return events;
}

bool ClientProcess::Has(const std::string& text) const
{
    for (const auto& line : Lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

std::string ClientProcess::Transcript() const
{
    std::string text;
    for (const auto& line : Lines())
        text += line + "\n";
    // The client's own log is long; its end is what explains a failure.
    constexpr std::size_t Tail = 6000;
    const std::string err = Text(Stream::Err);
    text += "--- stderr (end) ---\n";
    // With 10000 bytes of stderr the copy starts at offset 4000; shorter output is taken whole.
    text += err.size() > Tail ? err.substr(err.size() - Tail) : err;
    return text;
}

ServerProcess::Options Server(std::vector<std::string> extra)
{
    ServerProcess::Options options;
    options.testClock = false;
    options.args = std::move(extra);
    // Unless the test says otherwise: a warm-up that outlasts matchmaking's last poll interval
    // and opponent-found animation, so both sides are at the board for the first turn; and no
    // bot taking the seat of a player waiting for the other client.
    for (const auto& [flag, value] : {std::pair{"--warm-up", "8"}, std::pair{"--bot-after", "600"}})
        if (std::find(options.args.begin(), options.args.end(), flag) == options.args.end())
            options.args.insert(options.args.end(), {flag, value});
    return options;
}

ServerProcess::Options SocialServer()
{
    ServerProcess::Options options;
    options.testClock = true;
    options.args = {"--warm-up", "1", "--bot-after", "600"};
    return options;
}

namespace {

std::vector<std::string> SocialArguments(const ServerProcess& server, const std::filesystem::path& folder,
                                         bool realClock)
{
    std::vector<std::string> argv{QUADLO_E2E_SOCIAL_BIN, "--server", server.RestUrl(), "--data", folder.string()};
    if (realClock)
        argv.push_back("--real-clock");
    return argv;
}

} // namespace

// Stdin must be a pipe, since commands are written to it. The order matters: "ready" means the
// player reads commands, and "home" lets the account show before "id" asks for its id and nick.
SocialClient::SocialClient(const ServerProcess& server, const std::filesystem::path& folder, bool realClock)
    : _process(SocialArguments(server, folder, realClock), ClientProcess::Input::Pipe)
{
    if (!_process.WaitForEvent("ready", {}, Seconds(30)))
        throw std::runtime_error("the social player did not start:\n" + _process.Transcript());
    Do("home");
    const json me = Do("id");
    _id = me["id"];
    _nick = me["nick"];
}

SocialClient::~SocialClient()
{
    Quit();
}

json SocialClient::Do(const std::string& command, Seconds timeout)
{
    // Numbers start at 1, which leaves 0 free for the quit command.
    const std::string number = std::to_string(++_next);
    if (!_process.WriteLine(number + " " + command))
        throw std::runtime_error("'" + command + "': the player has ended:\n" + _process.Transcript());
    const auto answer = _process.WaitForLine(
        [&](const std::string& line) { return line.find("\"n\":\"" + number + "\"") != std::string::npos; }, timeout);
    if (!answer)
        throw std::runtime_error("'" + command + "' did not end in time:\n" + _process.Transcript());
    // The wait tells only whether the answer came, so its line is looked up again here.
    for (const auto& line : _process.Lines())
        if (line.find("\"n\":\"" + number + "\"") != std::string::npos) {
            json reply = json::parse(line, nullptr, false);
            // An answer that is unreadable or not "done" becomes an exception carrying its "what",
            // or the raw line if there is none.
            if (reply.is_discarded() || reply.value("e", "") != "done")
                throw std::runtime_error("'" + command +
                                         "' failed: " + (reply.is_discarded() ? line : reply.value("what", line)) +
                                         "\n" + _process.Transcript());
            return reply;
        }
    throw std::runtime_error("'" + command + "': no answer");
}

void SocialClient::Quit()
{
    // Returns at once if the process has ended, so the destructor may follow an explicit Quit.
    if (_process.Poll())
        return;
    _process.WriteLine("0 quit");
    // A player that does not close within 20 seconds is terminated, so no child is left running.
    if (!_process.Wait(Seconds(20)))
        _process.Terminate();
}

// Both scripts are passed because the side is known only once a match is made; the client then
// picks the one for its side.
std::vector<std::string> ScriptedClient(const ServerProcess& server, const std::filesystem::path& folder,
                                        const std::string& asA, const std::string& asB)
{
    return {
        QUADLO_E2E_PLAYER_BIN, "--server", server.RestUrl(), "--data", folder.string(), "--as-a", asA, "--as-b", asB,
        "--timeout",           "150"};
}

std::vector<std::string> BotClient(const ServerProcess& server, const std::filesystem::path& folder, int matches)
{
    return {QUADLO_CLIENT_BIN, "--headless",     "--bot",  "--skip-tutorial", "--matches", std::to_string(matches),
            "--server",        server.RestUrl(), "--data", folder.string(),   "--timeout", "190"};
}

// The reverse of the player's move list: [[0,3],[1,4]] becomes {0,3}, {1,4}. A missing "moves" or
// a short pair throws through at().
std::vector<std::pair<int, int>> BoardOf(const json& event)
{
    std::vector<std::pair<int, int>> moves;
    for (const auto& move : event.at("moves"))
        moves.emplace_back(move.at(0).get<int>(), move.at(1).get<int>());
    return moves;
}

} // namespace quadlo::e2e::testing
