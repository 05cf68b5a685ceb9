/*
 * Launches the server binary, learns its port from the log, and gives tests control of the process
 * and a small HTTP client. Launch sets _process and _port; Http connects to that port, and
 * Advance, Sync and OpenSockets are built on it. Requests calls Sync first and then reads the
 * child's standard error as one JSON object per line. Folder and port outlive a stopped process,
 * so Start brings the server back in the same place.
 */
#include "tests/support/ServerProcess.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quadlo::testing {
namespace {

constexpr Seconds StartDeadline{20};

std::string MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quadlo-server-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

// Sends everything or returns false, going on after partial sends. MSG_NOSIGNAL turns a closed
// connection into an error instead of a SIGPIPE that would end the test.
bool WriteAll(int fd, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        auto n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// True once the head and as many body bytes as its Content-Length says have arrived.
bool Complete(const std::string& answer)
{
    const auto headEnd = answer.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return false;
    // The leading line break ties the match to the start of a header line. Only the first letter
    // of each word may vary in case.
    static const std::regex length(R"re(\r\n[Cc]ontent-[Ll]ength:\s*(\d+))re");
    std::smatch found;
    const std::string head = answer.substr(0, headEnd);
    // Without a length the answer never counts as complete, and Http reads on until the server
    // closes the connection.
    if (!std::regex_search(head, found, length))
        return false;
    // The 4 is the blank line's "\r\n\r\n". With headEnd at 40 and a length of 5, the answer is
    // complete at 49 bytes.
    return answer.size() >= headEnd + 4 + std::stoul(found[1]);
}

} // namespace

ServerProcess::ServerProcess(Options options) : _options(std::move(options))
{
    // Only a folder made here is ever removed; one given by the caller stays, so that a later
    // server can use it.
    _ownFolder = _options.folder.empty();
    _folder = _ownFolder ? MakeFolder() : _options.folder;
    _port = _options.port;
    try {
        // When a constructor throws, its destructor does not run, so the new folder has to be
        // removed here.
        Launch();
    } catch (...) {
        if (_ownFolder) {
            std::error_code ignored;
            std::filesystem::remove_all(_folder, ignored);
        }
        throw;
    }
}

ServerProcess::~ServerProcess()
{
    // The server must have ended before its folder is removed, or it could still be writing there.
    Stop();
    if (_ownFolder && !_keepFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
}

void ServerProcess::Launch()
{
    // QUADLO_SERVER_BIN runs another build of the server (benchmarks compare two side by side).
    const char* binary = std::getenv("QUADLO_SERVER_BIN");
    // _port is the requested port at the first launch and the reported one afterwards, so a
    // restart asks for the port the tests already know. An empty QUADLO_SERVER_BIN variable counts
    // as unset.
    std::vector<std::string> argv = {binary && *binary ? binary : QUADLO_SERVER_BIN,
                                     "--port",
                                     std::to_string(_port),
                                     "--db",
                                     DbPath(),
                                     "--threads",
                                     std::to_string(_options.threads)};
    if (!_options.logLevel.empty())
        argv.insert(argv.end(), {"--log-level", _options.logLevel});
    if (_options.testClock)
        argv.push_back("--test-clock");
    argv.insert(argv.end(), _options.args.begin(), _options.args.end());

    // Replaces the earlier ChildProcess along with its output, so after a restart Log and Requests
    // cover only the latest run.
    _process = std::make_unique<ChildProcess>(argv);
    // The server names its port once it listens.
    static const std::regex listening(R"re("event":"listening".*"port":(\d+))re");
    std::uint16_t port = 0;
    // The lambda runs on this thread inside WaitForLine, so it can set `port` directly. A line
    // with "event":"listening","port":8123 gives 8123; the event must come before the port.
    const bool listens = _process->WaitForLine(
        ChildProcess::Stream::Err,
        [&](const std::string& line) {
            std::smatch found;
            if (!std::regex_search(line, found, listening))
                return false;
            port = static_cast<std::uint16_t>(std::stoi(found[1]));
            return true;
        },
        StartDeadline);
    if (listens) {
        _port = port;
        return;
    }
    // WaitForLine fails both when the log ends and when time runs out; Poll tells an ended server
    // from a hanging one. Poll and Kill both join the readers on reaping, so Log() then has the
    // full output for the message.
    if (auto status = _process->Poll())
        throw std::runtime_error("quadlo-server exited at start with status " + std::to_string(*status) + ": " + Log());
    _process->Kill();
    throw std::runtime_error("quadlo-server did not start listening: " + Log());
}

pid_t ServerProcess::Pid() const
{
    return Running() ? _process->Pid() : -1;
}

std::string ServerProcess::Log() const
{
    return _process ? _process->Text(ChildProcess::Stream::Err) : std::string();
}

// Poll may reap the process, so even this const call can change the child's recorded state. A
// paused server still counts as running.
bool ServerProcess::Running() const
{
    return _process && !_process->Poll();
}

// Returns -1 when the server has already ended. _process is kept, so its log can still be read.
int ServerProcess::Stop()
{
    if (!Running())
        return -1;
    return _process->Terminate();
}

void ServerProcess::Kill()
{
    if (_process)
        _process->Kill();
}

// Does nothing while the server runs, which also keeps Launch from replacing a live process.
void ServerProcess::Start()
{
    if (!Running())
        Launch();
}

void ServerProcess::Pause()
{
    if (_process)
        _process->Pause();
}

void ServerProcess::Resume()
{
    if (_process)
        _process->Resume();
}

int ServerProcess::OpenSockets() const
{
    // The line break before the name skips comment lines such as "# TYPE quadlo_open_sockets
    // gauge". The result is -1 when the metric is missing or the server cannot be reached.
    static const std::regex open(R"re(\nquadlo_open_sockets (\d+))re");
    std::smatch found;
    const std::string metrics = Http("GET", "/metrics").body;
    return std::regex_search(metrics, found, open) ? std::stoi(found[1]) : -1;
}

// Opens a new connection for each call. A failed connection or an unreadable answer gives a
// default HttpAnswer, while a failure to create the socket throws. There is no timeout, so a call
// to a paused server blocks until it is resumed.
HttpAnswer ServerProcess::Http(const std::string& method, const std::string& target, const std::string& body,
                               const std::string& token) const
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return {};
    }
    std::ostringstream request;
    request << method << ' ' << target << " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.empty())
        request << "Quadlo-Session: " << token << "\r\n";
    // Only POST announces a body length, so `body` should be empty for other methods.
    if (method == "POST")
        request << "Content-Type: application/json\r\nContent-Length: " << body.size() << "\r\n";
    request << "\r\n" << body;
    std::string answer;
    if (WriteAll(fd, request.str())) {
        char buffer[4096];
        for (;;) {
            auto n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            answer.append(buffer, static_cast<std::size_t>(n));
            // Stops as soon as the announced body is there, without waiting for the server to
            // close.
            if (Complete(answer))
                break;
        }
    }
    ::close(fd);

    HttpAnswer result;
    const auto headEnd = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos)
        return result;
    // "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 200 OK" gives 200.
    result.status = std::stoi(answer.substr(9, 3));
    result.body = answer.substr(headEnd + 4);
    return result;
}

// Returns the number in the server's answer and throws on any status but 200, so a test cannot go
// on with a clock that did not move.
std::int64_t ServerProcess::Advance(std::chrono::milliseconds step) const
{
    auto answer = Http("POST", "/test/clock?advance=" + std::to_string(step.count()));
    if (answer.status != 200)
        throw std::runtime_error("advancing the server clock failed: " + answer.body);
    return std::stoll(answer.body);
}

void ServerProcess::Sync() const
{
    // The server logs a request before it answers it and, on one network thread, before it
    // handles the next; its log is one stream. Once the marker's line is read, so is the line of
    // every request that was answered or took effect before the marker was sent.
    const std::string marker = "/user/SYNC" + std::to_string(++_syncs) + "/profile";
    // The answer does not matter, only the log line. The counter makes each marker new:
    // WaitForLine also accepts earlier lines, so a repeated marker would match at once.
    Http("GET", marker);
    // Compared as raw text, so it relies on the log having no space between key and value.
    const std::string text = "\"target\":\"" + marker + "\"";
    if (!_process ||
        !_process->WaitForLine(
            ChildProcess::Stream::Err, [&](const std::string& line) { return line.find(text) != std::string::npos; },
            Seconds(10)))
        throw std::runtime_error("the server did not log " + marker);
}

std::vector<SeenRequest> ServerProcess::Requests() const
{
    // Without this, requests that were just answered might not have reached the reader thread yet.
    Sync();
    std::vector<SeenRequest> seen;
    for (const auto& line : _process->Lines(ChildProcess::Stream::Err)) {
        // Parsing without exceptions lets other output on standard error be skipped rather than
        // fail the test.
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object() || json.value("event", "") != "request")
            continue;
        const std::string target = json.value("target", "");
        // Leaves out the harness's own traffic: the markers of Sync and the /test calls such as
        // those of Advance.
        if (target.rfind("/user/SYNC", 0) == 0 || target.rfind("/test", 0) == 0)
            continue;
        seen.push_back({json.value("method", ""), target, json.value("status", 0)});
    }
    return seen;
}

// Gives entries like "GET /user/7/profile" in log order. The prefix is plain text, so "/user/7"
// also matches "/user/71/profile", and an empty one matches every request.
std::vector<std::string> ServerProcess::Seen(const std::string& prefix) const
{
    std::vector<std::string> seen;
    for (const auto& request : Requests())
        if (request.target.rfind(prefix, 0) == 0)
            seen.push_back(request.method + " " + request.target);
    return seen;
}

} // namespace quadlo::testing
