#pragma once
// The real quadlo-server for the server's own tests, and helpers that play the client's side of
// the protocol.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/server/support/TestClient.h"
#include "tests/support/ServerProcess.h"

namespace quadlo::server::testing {

// The shared server process with the server tests' own client and a report of unclean exits.
class TestServer : public quadlo::testing::ServerProcess {
public:
    // Starts with a manual clock (--test-clock) unless `args` says "--wall-clock"; `folder` keeps the
    // database of an earlier server (for restarts), a fresh temporary folder when empty.
    explicit TestServer(std::vector<std::string> args = {}, std::string folder = "");
    // A server on the database `db` (a postgresql:// URL other servers may share).
    TestServer(std::vector<std::string> args, std::string folder, std::string db);
    ~TestServer() override;

    HttpClient Client() const { return HttpClient(Port()); }
    std::int64_t Now();

    // SIGTERM and wait; the exit status. A status other than 0 is also reported to OnUncleanExit.
    int Terminate();
    // Called when a server did not stop cleanly (a crash, a sanitizer report); prints by default.
    static void (*OnUncleanExit)(int status, const std::string& log);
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

// An assets folder inside `folder` with the shipped cubes, packs and tutorial fields and the given
// stages list (each stage's field and pictures named after its id unless given).
std::string WriteAssets(const std::string& folder, const std::string& stagesJson);

// Polls matchmaking for both players, A first, until each holds the same new match; the match id.
std::string PairOnStage(TestServer& server, Player& a, Player& b, int stage = 0);

} // namespace quadlo::server::testing
