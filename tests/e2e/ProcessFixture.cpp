#include "tests/e2e/ProcessFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quadlo::e2e::testing {

ClientProcess::ClientProcess(std::vector<std::string> argv)
{
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    _pid = ::fork();
    if (_pid < 0)
        throw std::runtime_error("fork failed");
    if (_pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        std::vector<char*> raw;
        for (auto& arg : argv)
            raw.push_back(arg.data());
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    _out = std::thread([this, fd = out[0]] { Read(fd, true); });
    _err = std::thread([this, fd = err[0]] { Read(fd, false); });
}

ClientProcess::~ClientProcess()
{
    Kill();
    if (_out.joinable())
        _out.join();
    if (_err.joinable())
        _err.join();
}

void ClientProcess::Read(int fd, bool isStdout)
{
    std::string partial;
    char buffer[4096];
    for (;;) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        std::scoped_lock lock(_mutex);
        if (!isStdout) {
            _stderr.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        partial.append(buffer, static_cast<std::size_t>(n));
        for (auto end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
            _lines.push_back(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
        _changed.notify_all();
    }
    ::close(fd);
    std::scoped_lock lock(_mutex);
    if (isStdout && !partial.empty())
        _lines.push_back(partial);
    --_openStreams;
    _changed.notify_all();
}

bool ClientProcess::WaitForLine(const std::function<bool(const std::string&)>& match, Seconds timeout)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
    std::unique_lock lock(_mutex);
    std::size_t seen = 0;
    for (;;) {
        for (; seen < _lines.size(); ++seen)
            if (match(_lines[seen]))
                return true;
        if (_openStreams == 0)
            return false;
        if (_changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            for (; seen < _lines.size(); ++seen)
                if (match(_lines[seen]))
                    return true;
            return false;
        }
    }
}

bool ClientProcess::WaitForText(const std::string& text, Seconds timeout)
{
    return WaitForLine([&](const std::string& line) { return line.find(text) != std::string::npos; }, timeout);
}

namespace {

std::optional<json> EventOf(const std::string& line, const std::string& e)
{
    if (line.empty() || line[0] != '{')
        return std::nullopt;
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
    WaitForLine(
        [&](const std::string& line) {
            auto event = EventOf(line, e);
            if (event && (!match || match(*event)))
                found = std::move(event);
            return found.has_value();
        },
        timeout);
    return found;
}

std::optional<int> ClientProcess::Wait(Seconds timeout)
{
    {
        // A process that ended has closed its streams.
        std::unique_lock lock(_mutex);
        if (!_changed.wait_for(lock, timeout, [this] { return _openStreams == 0; }))
            return std::nullopt;
    }
    if (!_status && _pid > 0) {
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return _status;
}

void ClientProcess::Kill()
{
    if (_status || _pid <= 0)
        return;
    ::kill(_pid, SIGKILL);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> ClientProcess::Lines() const
{
    std::scoped_lock lock(_mutex);
    return _lines;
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
    std::scoped_lock lock(_mutex);
    std::string text;
    for (const auto& line : _lines)
        text += line + "\n";
    // The client's own log is long; its end is what explains a failure.
    constexpr std::size_t Tail = 6000;
    text += "--- stderr (end) ---\n";
    text += _stderr.size() > Tail ? _stderr.substr(_stderr.size() - Tail) : _stderr;
    return text;
}

backend::testing::ServerProcess::Options Server(std::vector<std::string> extra)
{
    backend::testing::ServerProcess::Options options;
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

std::vector<std::string> ScriptedClient(const backend::testing::ServerProcess& server,
                                        const std::filesystem::path& folder, const std::string& asA,
                                        const std::string& asB)
{
    return {
        QUADLO_E2E_PLAYER_BIN, "--server", server.RestUrl(), "--data", folder.string(), "--as-a", asA, "--as-b", asB,
        "--timeout",           "150"};
}

std::vector<std::string> BotClient(const backend::testing::ServerProcess& server, const std::filesystem::path& folder,
                                   int matches)
{
    return {QUADLO_CLIENT_BIN,
            "--headless",
            "--bot",
            "--matches",
            std::to_string(matches),
            "--server",
            server.RestUrl(),
            "--data",
            folder.string(),
            "--timeout",
            "190"};
}

std::vector<std::pair<int, int>> BoardOf(const json& event)
{
    std::vector<std::pair<int, int>> moves;
    for (const auto& move : event.at("moves"))
        moves.emplace_back(move.at(0).get<int>(), move.at(1).get<int>());
    return moves;
}

} // namespace quadlo::e2e::testing
