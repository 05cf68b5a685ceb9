/*
 * Starts the real server as a child process for its own tests and plays the client's side against
 * it. The constructors turn arguments, folder and database into ServerProcess options, and the
 * base class launches from them. On the way out the destructor goes through Terminate, which
 * passes a non-zero exit status to OnUncleanExit together with the log. Register gives a Player
 * its own connection and session token, and PairOnStage uses two such players to poll matchmaking
 * until both hold one match.
 */
#include "tests/server/support/TestServer.h"

#include "protocol/Routes.h"
#include "tests/server/support/PostgresServer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace quadlo::server::testing {

namespace {

std::string MakeFolder()
{
    auto base = std::filesystem::temp_directory_path() / "quadlo-server-test-XXXXXX";
    std::string pattern = base.string();
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real folder
    // name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

void PrintUncleanExit(int status, const std::string& log)
{
    std::fprintf(stderr, "quadlo-server exited with status %d:\n%s\n", status, log.c_str());
}

} // namespace

// One hook for every TestServer in the program. Terminate calls it without a check, so a
// replacement must not be null.
void (*TestServer::OnUncleanExit)(int, const std::string&) = PrintUncleanExit;

namespace {

// Picks the database in order: an explicit `db` wins, then a Postgres database of the folder's
// own, and otherwise dbOf keeps its default.
quadlo::testing::ServerProcess::Options OptionsOf(std::vector<std::string> args, std::string folder,
                                                  std::string db = "")
{
    quadlo::testing::ServerProcess::Options options;
    options.folder = std::move(folder);
    // With an empty level, Launch leaves out --log-level.
    options.logLevel.clear();
    options.threads = 2; // the server's own tests meet requests handled side by side
    if (!db.empty())
        options.dbOf = [db](const std::string&) { return db; };
    else if (OnPostgres()) // a database per server folder, so that a restart on the folder finds its data
        options.dbOf = [](const std::string& folder) {
            // Only the last path component counts: /tmp/quadlo-server-test-Ab12Cd gives
            // quadlo-server-test-Ab12Cd. A path ending in a slash would give an empty name.
            return PostgresServer::Shared().Database(std::filesystem::path(folder).filename().string());
        };
    for (auto& arg : args) {
        // This switch is for the harness alone: it is taken out here and the server is started
        // without --test-clock.
        if (arg == "--wall-clock")
            options.testClock = false;
        else
            options.args.push_back(std::move(arg));
    }
    return options;
}

} // namespace

TestServer::TestServer(std::vector<std::string> args, std::string folder)
    : ServerProcess(OptionsOf(std::move(args), std::move(folder)))
{}

TestServer::TestServer(std::vector<std::string> args, std::string folder, std::string db)
    : ServerProcess(OptionsOf(std::move(args), std::move(folder), std::move(db)))
{}

// The base destructor runs afterwards, finds nothing running, and only has the folder left to deal
// with.
TestServer::~TestServer()
{
    // Stopped here rather than by the base, so that an unclean exit is reported.
    if (Running())
        Terminate();
}

std::int64_t TestServer::Now()
{
    return std::stoll(Client().Get("/time").body);
}

// Returns -1 without calling the hook when nothing is running. A death by signal counts as unclean
// too, since it comes back as 128 plus the signal's number.
int TestServer::Terminate()
{
    if (!Running())
        return -1;
    const int code = Stop();
    if (code != 0)
        OnUncleanExit(code, Log());
    return code;
}

nlohmann::json Player::Profile()
{
    return User("/profile").Json();
}

std::int64_t Player::Gold()
{
    return Profile()["priv"]["resources"]["gold"].get<std::int64_t>();
}

// The first request goes out with no session. The id and token from its answer must be stored
// before the nickname is set, because player.Get sends the token.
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
    // With an error code remove_all does not throw on a file system error, which matters in a
    // destructor.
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
    // Tests give only what the server plays by; the keys only the client draws get distinct
    // names, and the tutorial fields come from the shipped file.
    auto stages = nlohmann::json::parse(stagesJson);
    for (auto& stage : stages) {
        // A stage with stageId 7 gets "field/test-7", "background/test-7" and "preview/test-7";
        // one without an id counts as 0.
        const auto name = "test-" + std::to_string(stage.value("stageId", 0));
        const nlohmann::json drawn = {{"wrapAround", false},
                                      {"field", "field/" + name},
                                      {"background", "background/" + name},
                                      {"preview", "preview/" + name}};
        for (const auto& [key, value] : drawn.items())
            if (!stage.contains(key))
                stage[key] = value;
    }
    auto shipped = nlohmann::json::parse(std::ifstream(std::filesystem::path(QUADLO_ASSETS_DIR) / "stages.json"));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the caller gets the path.
    std::ofstream(assets / "stages.json") << nlohmann::json{{"stages", stages}, {"tutorial", shipped["tutorial"]}};
    return assets.string();
}

std::string PairOnStage(TestServer& server, Player& a, Player& b, int stage)
{
    auto path = "/match/" + std::to_string(stage) + "?d=0";
    auto first = a.User(path);
    // A must find nobody waiting. A match at this point would be with a player left over from
    // earlier in the test.
    if (first.status != 200 || first.Json()["gameid"] != "")
        throw std::runtime_error("A did not wait: " + first.body);
    // Puts B's poll at a later server time than A's. Advance throws unless the server accepts the
    // clock request.
    server.Advance(std::chrono::milliseconds(1));
    auto second = b.User(path);
    auto id = second.Json()["gameid"].get<std::string>();
    if (id.empty())
        throw std::runtime_error("B found no match: " + second.body);
    // A learns of the match only by polling again, and must get the id that B was given.
    if (a.User(path).Json()["gameid"] != id)
        throw std::runtime_error("A sees another match");
    return id;
}

} // namespace quadlo::server::testing
