#pragma once
// Starts the real quadlo-server binary on a free loopback port with its own temporary
// database, and helpers that play the client's side of the protocol.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/server/support/TestClient.h"

namespace quadlo::server::testing {

class TestServer {
public:
    // Starts with a manual clock (--test-clock) unless `args` says otherwise; `folder` keeps the
    // database of an earlier server (for restarts), a fresh temporary folder when empty.
    explicit TestServer(std::vector<std::string> args = {}, std::string folder = "");
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    std::uint16_t Port() const { return _port; }
    pid_t Pid() const { return _pid; }
    const std::string& Folder() const { return _folder; }
    std::string DbPath() const { return _folder + "/quadlo.db"; }
    HttpClient Client() const { return HttpClient(_port); }

    // Moves the server's manual clock forward and runs what became due.
    std::int64_t Advance(std::chrono::milliseconds step);
    std::int64_t Now();

    // SIGTERM and wait; the exit status. A status other than 0 is also reported to OnUncleanExit.
    int Terminate();
    // Called when a server did not stop cleanly (a crash, a sanitizer report); prints by default.
    static void (*OnUncleanExit)(int status, const std::string& log);
    // SIGKILL and wait, like a crash.
    void Kill();
    // Everything the server wrote to stderr so far.
    std::string Log() const;
    // Keeps the folder when the server is destroyed (for a restart on the same database).
    void KeepFolder() { _keep = true; }

private:
    void ReadLog(int fd);

    std::string _folder;
    bool _ownFolder = false;
    bool _keep = false;
    pid_t _pid = -1;
    std::uint16_t _port = 0;
    mutable std::mutex _logMutex;
    std::string _log;
    std::thread _reader;
};

// A registered player talking to the server like the client does.
struct Player {
    std::string id;
    std::string secret;
    std::string token;
    HttpClient http;

    // Requests with the player's session header.
    HttpResult Get(const std::string& target) { return http.Get(target, token); }
    HttpResult Post(const std::string& target, const std::string& body) { return http.Post(target, body, token); }
    // "/user/{id}" followed by `rest`.
    HttpResult User(const std::string& rest) { return Get("/user/" + id + rest); }
    nlohmann::json Profile();
    std::int64_t Gold();
};

Player Register(TestServer& server, const std::string& nick = "", int build = 203);

// A temporary folder removed with its contents at the end of the scope.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    std::string path;
};

// An assets folder inside `folder` with the shipped cubes and packs and the given stages list.
std::string WriteAssets(const std::string& folder, const std::string& stagesJson);

// Polls matchmaking for both players, A first, until each holds the same new match; the match id.
std::string PairOnStage(TestServer& server, Player& a, Player& b, int stage = 0);

} // namespace quadlo::server::testing
