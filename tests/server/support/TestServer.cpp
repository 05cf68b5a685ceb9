#include "tests/server/support/TestServer.h"

#include "protocol/Routes.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace quadlo::server::testing {

namespace {

std::string MakeFolder()
{
    auto base = std::filesystem::temp_directory_path() / "quadlo-server-test-XXXXXX";
    std::string pattern = base.string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

void PrintUncleanExit(int status, const std::string& log)
{
    std::fprintf(stderr, "quadlo-server exited with status %d:\n%s\n", status, log.c_str());
}

} // namespace

void (*TestServer::OnUncleanExit)(int, const std::string&) = PrintUncleanExit;

TestServer::TestServer(std::vector<std::string> args, std::string folder)
{
    _ownFolder = folder.empty();
    _folder = _ownFolder ? MakeFolder() : folder;
    std::vector<std::string> argv = {QUADLO_SERVER_BIN, "--port", "0", "--db", DbPath(), "--threads", "2"};
    bool wallClock = false;
    for (const auto& arg : args)
        wallClock = wallClock || arg == "--wall-clock";
    if (!wallClock)
        argv.push_back("--test-clock");
    for (const auto& arg : args)
        if (arg != "--wall-clock")
            argv.push_back(arg);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    _pid = fork();
    if (_pid < 0)
        throw std::runtime_error("fork failed");
    if (_pid == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    close(pipeFds[1]);
    _reader = std::thread([this, fd = pipeFds[0]] { ReadLog(fd); });

    // The server logs its bound port once it listens.
    static const std::regex listening(R"re("event":"listening".*"port":(\d+))re");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch found;
        auto text = Log();
        if (std::regex_search(text, found, listening)) {
            _port = static_cast<std::uint16_t>(std::stoi(found[1]));
            return;
        }
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            _reader.join();
            throw std::runtime_error("quadlo-server exited at start: " + text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
    _reader.join();
    throw std::runtime_error("quadlo-server did not start listening: " + Log());
}

TestServer::~TestServer()
{
    if (_pid > 0)
        Terminate();
    if (_reader.joinable())
        _reader.join();
    if (_ownFolder && !_keep) {
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
}

void TestServer::ReadLog(int fd)
{
    char buffer[4096];
    for (;;) {
        auto n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        std::lock_guard lock(_logMutex);
        _log.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
}

std::string TestServer::Log() const
{
    std::lock_guard lock(_logMutex);
    return _log;
}

std::int64_t TestServer::Advance(std::chrono::milliseconds step)
{
    auto result = Client().Post("/test/clock?advance=" + std::to_string(step.count()), "");
    if (result.status != 200)
        throw std::runtime_error("advancing the clock failed: " + result.body);
    return std::stoll(result.body);
}

std::int64_t TestServer::Now()
{
    return std::stoll(Client().Get("/time").body);
}

int TestServer::Terminate()
{
    if (_pid <= 0)
        return -1;
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
    if (_reader.joinable())
        _reader.join();
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code != 0)
        OnUncleanExit(code, Log());
    return code;
}

void TestServer::Kill()
{
    if (_pid <= 0)
        return;
    kill(_pid, SIGKILL);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
    if (_reader.joinable())
        _reader.join();
}

nlohmann::json Player::Profile()
{
    return User("/profile").Json();
}

std::int64_t Player::Gold()
{
    return Profile()["priv"]["resources"]["gold"].get<std::int64_t>();
}

Player Register(TestServer& server, const std::string& nick, int build)
{
    Player player{"", "", "", server.Client()};
    auto made = player.http.Get(wire::path::Register(build));
    if (made.status != 200)
        throw std::runtime_error("register failed: " + made.body);
    auto json = made.Json();
    player.id = json["uniqueUserId"];
    player.secret = json["secretId"];
    player.token = json["session"]["token"];
    if (!nick.empty()) {
        auto named = player.Get(wire::path::SetNickname(player.id, nick));
        if (named.status != 200)
            throw std::runtime_error("nick failed: " + named.body);
    }
    return player;
}

TempFolder::TempFolder() : path(MakeFolder())
{}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::string WriteAssets(const std::string& folder, const std::string& stagesJson)
{
    auto assets = std::filesystem::path(folder) / "assets";
    std::filesystem::create_directories(assets);
    for (const char* name : {"cubes.json", "packs.json"})
        std::filesystem::copy_file(std::filesystem::path(QUADLO_ASSETS_DIR) / name, assets / name,
                                   std::filesystem::copy_options::overwrite_existing);
    std::ofstream(assets / "stages.json") << R"({"stages":)" << stagesJson << "}";
    return assets.string();
}

std::string PairOnStage(TestServer& server, Player& a, Player& b, int stage)
{
    auto path = "/match/" + std::to_string(stage) + "?d=0";
    auto first = a.User(path);
    if (first.status != 200 || first.Json()["gameid"] != "")
        throw std::runtime_error("A did not wait: " + first.body);
    server.Advance(std::chrono::milliseconds(1));
    auto second = b.User(path);
    auto id = second.Json()["gameid"].get<std::string>();
    if (id.empty())
        throw std::runtime_error("B found no match: " + second.body);
    if (a.User(path).Json()["gameid"] != id)
        throw std::runtime_error("A sees another match");
    return id;
}

} // namespace quadlo::server::testing
