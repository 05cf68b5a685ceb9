#include "tests/backend/ServerFixture.h"

#include "core/Restart.h"
#include "core/Signals.h"
#include "platform/http/HttpClient.h"
#include "protocol/Routes.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace quadlo::backend::testing {
namespace {

std::string MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quadlo-backend-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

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
    static const std::regex length(R"re(\r\n[Cc]ontent-[Ll]ength:\s*(\d+))re");
    std::smatch found;
    const std::string head = answer.substr(0, headEnd);
    if (!std::regex_search(head, found, length))
        return false;
    return answer.size() >= headEnd + 4 + std::stoul(found[1]);
}

} // namespace

ServerProcess::ServerProcess(Options options) : _options(std::move(options))
{
    _ownFolder = _options.folder.empty();
    _folder = _ownFolder ? MakeFolder() : _options.folder;
    _port = _options.port;
    Launch();
}

ServerProcess::~ServerProcess()
{
    Stop();
    if (_ownFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
}

void ServerProcess::Launch()
{
    std::vector<std::string> argv = {QUADLO_SERVER_BIN, "--port", std::to_string(_port), "--db", _folder + "/quadlo.db",
                                     "--threads",       "2",      "--log-level",         "debug"};
    if (_options.testClock)
        argv.push_back("--test-clock");
    argv.insert(argv.end(), _options.args.begin(), _options.args.end());

    {
        std::scoped_lock lock(_logMutex);
        _log.clear();
    }
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    _pid = ::fork();
    if (_pid < 0)
        throw std::runtime_error("fork failed");
    if (_pid == 0) {
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> raw;
        for (auto& arg : argv)
            raw.push_back(arg.data());
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    _reader = std::thread([this, fd = fds[0]] { ReadLog(fd); });

    // The server names its port once it listens.
    static const std::regex listening(R"re("event":"listening".*"port":(\d+))re");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch found;
        const std::string text = Log();
        if (std::regex_search(text, found, listening)) {
            _port = static_cast<std::uint16_t>(std::stoi(found[1]));
            return;
        }
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            throw std::runtime_error("quadlo-server exited at start: " + text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("quadlo-server did not start listening: " + Log());
}

void ServerProcess::ReadLog(int fd)
{
    char buffer[4096];
    for (;;) {
        auto n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        std::scoped_lock lock(_logMutex);
        _log.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
}

std::string ServerProcess::Log() const
{
    std::scoped_lock lock(_logMutex);
    return _log;
}

int ServerProcess::Stop()
{
    if (_pid <= 0)
        return -1;
    ::kill(_pid, SIGTERM);
    ::kill(_pid, SIGCONT);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
    if (_reader.joinable())
        _reader.join();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ServerProcess::Kill()
{
    if (_pid <= 0)
        return;
    ::kill(_pid, SIGKILL);
    ::kill(_pid, SIGCONT);
    ::waitpid(_pid, nullptr, 0);
    _pid = -1;
    if (_reader.joinable())
        _reader.join();
}

void ServerProcess::Start()
{
    if (_pid > 0)
        return;
    Launch();
}

void ServerProcess::Pause()
{
    if (_pid <= 0)
        return;
    ::kill(_pid, SIGSTOP);
    // The signal only starts the stop; until all its threads halt the server still answers.
    int status = 0;
    while (::waitpid(_pid, &status, WUNTRACED) < 0 && errno == EINTR) {}
}

void ServerProcess::Resume()
{
    if (_pid > 0)
        ::kill(_pid, SIGCONT);
}

int ServerProcess::OpenSockets() const
{
    static const std::regex open(R"re(\nquadlo_open_sockets (\d+))re");
    std::smatch found;
    const std::string metrics = Http("GET", "/metrics").body;
    return std::regex_search(metrics, found, open) ? std::stoi(found[1]) : -1;
}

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
            if (Complete(answer))
                break;
        }
    }
    ::close(fd);

    HttpAnswer result;
    const auto headEnd = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos)
        return result;
    result.status = std::stoi(answer.substr(9, 3));
    result.body = answer.substr(headEnd + 4);
    return result;
}

void ServerProcess::Advance(std::chrono::milliseconds step) const
{
    auto answer = Http("POST", "/test/clock?advance=" + std::to_string(step.count()));
    if (answer.status != 200)
        throw std::runtime_error("advancing the server clock failed: " + answer.body);
}

void ServerProcess::Sync() const
{
    // Requests answered before this one are logged before it.
    const std::string marker = "/user/SYNC" + std::to_string(++_syncs) + "/profile";
    Http("GET", marker);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Log().find("\"target\":\"" + marker + "\"") == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the server did not log " + marker);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<SeenRequest> ServerProcess::Requests() const
{
    Sync();
    std::vector<SeenRequest> seen;
    std::istringstream lines(Log());
    std::string line;
    while (std::getline(lines, line)) {
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded() || json.value("event", "") != "request")
            continue;
        const std::string target = json.value("target", "");
        if (target.rfind("/user/SYNC", 0) == 0 || target.rfind("/test", 0) == 0)
            continue;
        seen.push_back({json.value("method", ""), target, json.value("status", 0)});
    }
    return seen;
}

std::vector<std::string> ServerProcess::Seen(const std::string& prefix) const
{
    std::vector<std::string> seen;
    for (const auto& request : Requests())
        if (request.target.rfind(prefix, 0) == 0)
            seen.push_back(request.method + " " + request.target);
    return seen;
}

Player RegisterPlayer(const ServerProcess& server, const std::string& nick)
{
    auto made = server.Http("GET", "/user/register?v=203");
    if (made.status != 200)
        throw std::runtime_error("register failed: " + made.body);
    auto json = nlohmann::json::parse(made.body);
    Player player{json["uniqueUserId"], json["secretId"], json["session"]["token"]};
    if (!nick.empty()) {
        auto named = player.Get(server, "/nick?v=" + wire::PercentEncode(nick));
        if (named.status != 200)
            throw std::runtime_error("nick failed: " + named.body);
    }
    return player;
}

Device::Device(const ServerProcess& server, const std::filesystem::path& folder)
    : Device(server.RestUrl(), server.PubSubUrl(), folder)
{}

Device::Device(const std::string& restUrl, const std::string& pubSubUrl, const std::filesystem::path& at)
    : ownFolder(at.empty() ? std::make_unique<core::testing::TempFolder>() : nullptr),
      folder(at.empty() ? ownFolder->Path() : at), capture([this](core::log::Level, const std::string& line) {
          std::scoped_lock lock(logMutex);
          log.push_back(line);
      }),
      store(folder), api(restUrl, session, loop), friends(restUrl, loop), cubes(restUrl, loop),
      pubSub(bus, tasks, actions, pubSubUrl), login(bus, pubSub, api, cubes, friends, session, store, 203)
{
    core::DeclareBaseSignals(bus);
    core::DeclareApiEvent(bus);
    loop.AddHook(engine::Phase::AppTick, [this] { actions.Tick(loop.GetTime().Delta()); });
    core::Restart::SetHandler([this](const std::string& scene) { restarts.push_back(scene); });
    platform::HttpClient::RemoveDefaultHeader(OnlineApi::SessionHeader);
}

Device::~Device()
{
    core::Restart::SetHandler({});
    login.Dispose();
}

void Device::Frame(double advanceSeconds)
{
    if (advanceSeconds > 0)
        platform.AdvanceClock(advanceSeconds);
    loop.RunFrame();
}

bool Device::RunUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(NetworkDeadlineSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        loop.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Device::LogIn()
{
    login.FirstLogin();
    return RunUntil([this] { return session.IsLoggedIn; });
}

int Device::CountLog(const std::string& text) const
{
    std::scoped_lock lock(logMutex);
    int count = 0;
    for (const auto& line : log)
        count += line.find(text) != std::string::npos;
    return count;
}

std::vector<std::string> Device::PubSubChanges() const
{
    static const std::string marker = "pubsub: ";
    std::vector<std::string> changes;
    for (const auto& line : LogLines()) {
        const auto at = line.find(marker);
        if (at != std::string::npos && line.find(" -> ", at) != std::string::npos)
            changes.push_back(line.substr(at + marker.size()));
    }
    return changes;
}

std::vector<std::string> Device::LogLines() const
{
    std::scoped_lock lock(logMutex);
    return log;
}

Account::Account(const ServerProcess& server) : device(server)
{
    auto made = device.Take(device.api.Register(203));
    if (!made)
        throw std::runtime_error("register failed");
    id = made->uniqueUserId;
    secret = made->secretId;
    token = made->session.token;
    device.api.SetSessionToken(token);
    device.friends.SetSession(id, token);
    device.cubes.SetSession(id, token);
}

std::string WithUser(std::string pattern, const std::string& id)
{
    for (auto at = pattern.find('U'); at != std::string::npos; at = pattern.find('U', at + id.size()))
        pattern.replace(at, 1, id);
    return pattern;
}

} // namespace quadlo::backend::testing
