// REST throughput of quadlo-server on 2 network threads, and its start-up time with a
// database of 100,000 players. The server is the real binary on loopback.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>

#include "protocol/Wire.h"
#include "server/game/Random.h"
#include "server/store/Database.h"
#include "server/store/Schema.h"
#include "tests/server/support/TestServer.h"

namespace {

using namespace quadlo::server;
namespace wire = quadlo::wire;
using testing::HttpClient;
using testing::Player;
using testing::TestServer;

TestServer& Server()
{
    // Two network threads; many players from one address, each as fast as the server answers.
    static TestServer server({"--register-burst", "0", "--user-burst", "0", "--max-connections-per-peer", "0"});
    return server;
}

Player NewPlayer()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    return testing::Register(Server());
}

void Fail(benchmark::State& state, const testing::HttpResult& result)
{
    state.SkipWithError(("status " + std::to_string(result.status) + ": " + result.body).c_str());
}

// The bare HTTP path: no session, no database.
void BM_RestTime(benchmark::State& state)
{
    HttpClient client(Server().Port());
    for (auto _ : state)
        if (auto result = client.Get("/time"); result.status != 200)
            return Fail(state, result);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RestTime)->ThreadRange(1, 32)->UseRealTime();

// A session check and the own record: five reads of the database.
void BM_RestProfile(benchmark::State& state)
{
    auto player = NewPlayer();
    auto path = wire::path::GetProfile(player.id);
    for (auto _ : state)
        if (auto result = player.Get(path); result.status != 200)
            return Fail(state, result);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RestProfile)->ThreadRange(1, 32)->UseRealTime();

// A durable write per request: the answer waits for the commit to reach the disk.
void BM_RestNickname(benchmark::State& state)
{
    auto player = NewPlayer();
    int i = 0;
    for (auto _ : state)
        if (auto result = player.Get(wire::path::SetNickname(player.id, "Name" + std::to_string(i++ % 1000)));
            result.status != 200)
            return Fail(state, result);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RestNickname)->ThreadRange(1, 32)->UseRealTime();

// The disk's own rate of durable writes, the baseline of the nickname figures: 4 KiB rewritten in
// place and fdatasync'd, each thread on a file of its own in the server's temporary folder.
void BM_DiskFdatasync(benchmark::State& state)
{
    auto folder = std::filesystem::path(Server().DbPath()).parent_path();
    auto path = folder / ("sync-" + std::to_string(state.thread_index()));
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return state.SkipWithError("cannot open the file");
    std::string page(4096, 'x');
    for (auto _ : state)
        if (::pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) || ::fdatasync(fd) != 0) {
            state.SkipWithError("write failed");
            break;
        }
    ::close(fd);
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiskFdatasync)->ThreadRange(1, 8)->UseRealTime();

// A database as a grown installation has it: players with skins, ledger rows and sessions.
void FillPlayers(const std::string& path, int count)
{
    store::Database db(path);
    store::Migrate(db);
    game::Random random;
    store::Transaction transaction(db);
    for (int i = 0; i < count; ++i) {
        auto id = random.UserId();
        auto& user =
            db.Query("INSERT OR IGNORE INTO users (id, secret_hash, nick, nick_key, country, created, lastlogin, gold) "
                     "VALUES (?, ?, ?, ?, 'DE', 1, 1, 1000)");
        user.BindAll(id, "", "Player" + std::to_string(i), "player" + std::to_string(i));
        user.BindBlob(2, game::Sha256(random.UrlSafeToken()));
        user.Run();
        if (db.Changes() == 0)
            continue;
        db.Run("INSERT INTO cubes_owned (user_id, cube) VALUES (?1, 0), (?1, 1)", id);
        db.Run("INSERT INTO ledger (user_id, delta, balance, reason, time) VALUES (?, 1000, 1000, 'signup', 1)", id);
        auto& session =
            db.Query("INSERT INTO sessions (token_hash, user_id, build, created, last_used) VALUES (?, ?, 203, 1, 1)");
        session.BindBlob(1, game::Sha256(random.UrlSafeToken())).Bind(2, id).Run();
    }
    transaction.Commit();
}

// From starting the process to listening, on a database of 100,000 players.
void BM_StartWith100kPlayers(benchmark::State& state)
{
    static testing::TempFolder folder;
    static bool filled = false;
    if (!filled) {
        FillPlayers(folder.path + "/quadlo.db", 100'000);
        filled = true;
    }
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        TestServer server({}, folder.path);
        auto ready = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ready - begin).count());
        if (server.Client().Get("/healthz").status != 200)
            state.SkipWithError("not healthy");
        server.Terminate();
    }
}
BENCHMARK(BM_StartWith100kPlayers)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
