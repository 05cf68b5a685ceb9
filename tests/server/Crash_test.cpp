/*
 * Kills a running server while client threads are busy, restarts it on the same folder and queries
 * the database for what was answered before the kill. Threads record a change only after its
 * answer arrives with status 200, so the records are a lower bound on what the database must hold.
 * The first test mixes matches, purchases, skins and ad rewards and then balances the gold ledger;
 * the second has many writers rename their accounts and compares commits with syncs. In both, the
 * threads are joined before the records are read, and the killed server's scope ends before the
 * restart.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Wire.h"
#include "tests/server/support/Db.h"
#include "tests/server/support/PostgresServer.h"
#include "tests/server/support/TestServer.h"

namespace quadlo::server::testing {
namespace {

// What the server answered with success before it was killed.
struct Acknowledged {
    // Guards the three vectors while workers run. The counters are atomic and need no lock, and
    // after the workers are joined the test reads the vectors without it.
    std::mutex mutex;
    // One entry per match: each answered move replaces the columns with the longer list, so
    // position i holds the move with index i.
    std::vector<std::pair<std::string, std::vector<int>>> matches; // match id, columns of the answered moves
    std::vector<std::pair<std::string, std::string>> purchases; // player, transaction id
    std::vector<std::pair<std::string, int>> cubes; // player, skin bought
    std::atomic<int> answers{0};
    std::atomic<int> cutOff{0}; // requests that got no answer: the kill hit them
};

// Two players playing matches back to back, as fast as the server answers.
void PlayMatches(TestServer& server, Player a, Player b, int stage, Acknowledged& acked)
{
    // Ends only through a return once a request fails or by an exception from a helper or from
    // reading JSON, which Worker catches.
    for (;;) {
        auto id = PairOnStage(server, a, b, stage);
        std::vector<int> columns;
        // A local copy of the column heights, raised only for answered moves, so that full columns
        // can be skipped without asking the server.
        std::vector<int> heights(7, 0);
        bool over = false;
        for (int turn = 0; !over; ++turn) {
            auto& player = turn % 2 == 0 ? a : b;
            // The first character of the match id shifts the pattern, so matches can differ. With
            // 'A' (65) the turns give 65 % 7 = 2, then 68 % 7 = 5, then 71 % 7 = 1.
            int column = (turn * 3 + static_cast<int>(id[0])) % 7;
            // Six pieces fill a column. The search wraps from column 6 to 0, and it ends only if
            // some column still has room.
            while (heights[column] == 6)
                column = (column + 1) % 7;
            auto answer = player.Get(wire::path::Move(player.id, column));
            // Status 0 means that no answer came. The move may or may not have been stored, so it
            // is left out of the record.
            if (answer.status == 0) {
                ++acked.cutOff;
                return;
            }
            // A refused move changes neither heights nor columns, but the turn still advances, so
            // the next attempt comes from the other player.
            if (answer.status != 200)
                continue;
            ++acked.answers;
            ++heights[column];
            columns.push_back(column);
            over = answer.Json()["gameover"]["over"];
            // Taken only after the answer is in, so a slow request never holds up the other
            // workers' records.
            std::lock_guard lock(acked.mutex);
            auto it = std::find_if(acked.matches.begin(), acked.matches.end(), [&](auto& m) { return m.first == id; });
            if (it == acked.matches.end())
                acked.matches.emplace_back(id, columns);
            else
                it->second = columns;
        }
        // Both players leave so that the next round can pair them again. Any status but 200 ends
        // the worker here and counts as cut off.
        if (a.User("/game/leave").status != 200 || b.User("/game/leave").status != 200) {
            ++acked.cutOff;
            return;
        }
    }
}

// One player buying gold and skins and claiming rewards.
void ChangeGold(Player& player, int worker, Acknowledged& acked)
{
    for (int i = 0;; ++i) {
        HttpResult answer;
        switch (i % 4) {
        case 0: {
            // Unique per worker and round: worker 2 in round 8 sends "t-2-8". The check after the
            // restart can therefore expect exactly one row per id.
            auto tid = "t-" + std::to_string(worker) + "-" + std::to_string(i);
            answer = player.Post(wire::path::GoldPurchased(player.id),
                                 wire::Encode(wire::PurchasedRequest{"google", 0, "gold_tier2", "s", "r", tid}));
            if (answer.status == 200) {
                std::lock_guard lock(acked.mutex);
                acked.purchases.emplace_back(player.id, tid);
            }
            break;
        }
        case 1:
        case 2: {
            // Stays within 2 to 35, past skins 0 and 1 that a new account already owns. For worker
            // 0, rounds 1, 2, 5 and 6 ask for skins 2, 3, 4 and 5.
            int cube = 2 + (i / 2 + worker) % 34;
            answer = player.User("/cubes/" + std::to_string(cube) + "/buy");
            if (answer.status == 200) {
                std::lock_guard lock(acked.mutex);
                acked.cubes.emplace_back(player.id, cube);
            }
            break;
        }
        default:
            answer = player.Post(wire::path::ClaimAdReward(player.id), wire::Encode(wire::AdRewardRequest{"shop", 0}));
            break;
        }
        // Refusals, such as a purchase the player cannot afford, neither end the loop nor count as
        // answers; only a missing answer stops this worker.
        if (answer.status == 0) {
            ++acked.cutOff;
            return;
        }
        if (answer.status == 200)
            ++acked.answers;
    }
}

// A worker ends at the first request the dead server leaves unanswered.
template <class Work>
std::thread Worker(Acknowledged& acked, Work work)
{
    // The thread owns its copy of the work but only refers to acked, which must outlive it. An
    // exception leaving a thread function would terminate the whole test program, so it is caught
    // and counted as a cut-off request.
    return std::thread([&acked, work = std::move(work)]() mutable {
        try {
            work();
        } catch (const std::exception&) {
            ++acked.cutOff;
        }
    });
}

TEST(Crash, AKillInTheMiddleOfABurstLosesNothingAnsweredAndTheLedgerBalances)
{
    TempFolder folder;
    TempFolder assetsFolder;
    // One stage per pair of players, so each pair meets only itself.
    auto assets = WriteAssets(assetsFolder.path, R"([
    {"stageId":0,"columns":7,"height":6,"moveTimeInMs":20000,"fee":10},
    {"stageId":1,"columns":7,"height":6,"moveTimeInMs":20000,"fee":10},
    {"stageId":2,"columns":7,"height":6,"moveTimeInMs":20000,"fee":10},
    {"stageId":3,"columns":7,"height":6,"moveTimeInMs":20000,"fee":10}])");
    // Declared outside the server's block because the records are compared with the database after
    // that server is gone.
    Acknowledged acked;
    std::size_t players = 0;
    {
        // As fast as the server answers: no per-user limit.
        TestServer server({"--dev-store", "--warm-up", "0", "--shop-ads-per-day", "1000", "--user-burst", "0",
                           "--register-burst", "20", "--assets", assets},
                          folder.path);
        // Accounts 0 to 7 form the four playing pairs and 8 to 11 change gold. The vector must not
        // grow once workers hold references into it.
        std::vector<Player> accounts;
        for (int i = 0; i < 12; ++i)
            accounts.push_back(Register(server));
        players = accounts.size();
        std::vector<std::thread> workers;
        // Worker i takes accounts 2i and 2i + 1 and plays on stage i; worker 3 has accounts 6 and
        // 7.
        for (int i = 0; i < 4; ++i)
            workers.push_back(Worker(acked, [&server, &accounts, &acked, i] {
                PlayMatches(server, std::move(accounts[2 * i]), std::move(accounts[2 * i + 1]), i, acked);
            }));
        for (int i = 0; i < 4; ++i)
            workers.push_back(Worker(acked, [&accounts, &acked, i] { ChangeGold(accounts[8 + i], i, acked); }));
        // Waits for 600 successful answers from all workers together, so that the kill lands with
        // plenty recorded and requests still under way.
        while (acked.answers < 600)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.Kill();
        // Joining makes the records final: no thread writes to acked after this.
        for (auto& worker : workers)
            worker.join();
    }
    EXPECT_GT(acked.cutOff, 0) << "the kill came in the middle of the burst";

    TestServer restarted({}, folder.path);
    auto db = restarted.DbPath();
    auto client = restarted.Client();
    // Every answered move is in its match's record, in order.
    for (const auto& [id, columns] : acked.matches) {
        auto stored = QueryInt(db, "SELECT COUNT(*) FROM moves WHERE match_id = '" + id + "'");
        // At least, not exactly: a move can be stored although the kill swallowed its answer.
        // Fewer rows than answered moves would mean a lost one.
        ASSERT_GE(stored, static_cast<std::int64_t>(columns.size())) << id;
        // Move indexes start at 0, so the row with idx i must hold the i-th answered column.
        for (std::size_t i = 0; i < columns.size(); ++i)
            ASSERT_EQ(
                QueryInt(db, "SELECT col FROM moves WHERE match_id = '" + id + "' AND idx = " + std::to_string(i)),
                columns[i]);
    }
    for (const auto& [player, tid] : acked.purchases)
        EXPECT_EQ(
            QueryInt(db, "SELECT COUNT(*) FROM purchases WHERE tid = '" + tid + "' AND user_id = '" + player + "'"), 1);
    for (const auto& [player, cube] : acked.cubes)
        EXPECT_EQ(QueryInt(db,
                           "SELECT COUNT(*) FROM cubes_owned WHERE user_id = '" + player +
                               "' AND cube = " + std::to_string(cube)),
                  1);
    // Without these three checks the loops above would pass on empty records and prove nothing.
    EXPECT_GT(acked.matches.size(), 0u);
    EXPECT_GT(acked.purchases.size(), 0u);
    EXPECT_GT(acked.cubes.size(), 0u);

    // Each balance is the sum of its ledger, and every match's stakes add up.
    EXPECT_EQ(QueryInt(db,
                       "SELECT COUNT(*) FROM users u WHERE gold <> "
                       "(SELECT COALESCE(SUM(delta), 0) FROM ledger l WHERE l.user_id = u.id)"),
              0);
    // The newest row's running balance must agree with the account as well, which a matching sum
    // alone does not show.
    EXPECT_EQ(QueryInt(db,
                       "SELECT COUNT(*) FROM users u WHERE gold <> "
                       "(SELECT balance FROM ledger l WHERE l.user_id = u.id ORDER BY id DESC LIMIT 1)"),
              0);
    // Ledger rows refer to their match by id. With a fee of 10, an unfinished match must sum to
    // -20, the two stakes taken, and a finished one to 0, because its payouts return them.
    EXPECT_EQ(QueryInt(db,
                       "SELECT COUNT(*) FROM matches m WHERE "
                       "(SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE ref = m.id) <> "
                       "CASE WHEN over = 1 THEN 0 ELSE -2 * fee END"),
              0);
    // Exactly one ledger row per stored purchase: none would mean gold was never credited, two
    // that it was credited twice.
    EXPECT_EQ(QueryInt(db,
                       "SELECT COUNT(*) FROM purchases p WHERE "
                       "(SELECT COUNT(*) FROM ledger WHERE ref = p.tid AND reason = 'purchase') <> 1"),
              0);
    EXPECT_EQ(QueryInt(db, "SELECT MIN(gold) >= 0 FROM users"), 1);
    // Registration finished before the burst began, so all 12 accounts must still be there and no
    // others.
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM users"), static_cast<std::int64_t>(players));
    EXPECT_EQ(client.Get("/healthz").status, 200);
    EXPECT_EQ(restarted.Terminate(), 0);
}

// A Prometheus counter's value in /metrics, or -1 without it.
std::int64_t Metric(const std::string& metrics, const std::string& name)
{
    // The leading newline and trailing space make the whole name match, so neither a longer name
    // nor a "# TYPE" line is taken for the sample.
    auto at = metrics.find("\n" + name + " ");
    // Skips the newline, the name and the space: a 3-letter name matched at 10 has its value at
    // 15. Parsing stops at the first character after the digits.
    return at == std::string::npos ? -1 : std::stoll(metrics.substr(at + name.size() + 2));
}

TEST(Crash, ManyWritersShareSyncsAndAKillLosesNoAnsweredChange)
{
    TempFolder folder;
    constexpr int Writers = 24;
    // The last nickname each writer had answered (-1: none yet).
    std::vector<std::atomic<int>> answered(Writers);
    for (auto& last : answered)
        last = -1;
    std::vector<std::string> ids;
    std::int64_t commits = 0;
    std::int64_t syncs = 0;
    {
        TestServer server({"--user-burst", "0", "--register-burst", "0"}, folder.path);
        std::vector<Player> players;
        for (int i = 0; i < Writers; ++i) {
            players.push_back(Register(server));
            ids.push_back(players.back().id);
        }
        std::atomic<int> total{0};
        std::atomic<bool> killed{false};
        std::vector<std::thread> writers;
        for (int w = 0; w < Writers; ++w)
            writers.emplace_back([&, w] {
                auto& player = players[w];
                for (int k = 0; !killed; ++k) {
                    HttpResult answer;
                    try {
                        // The number grows by one per request, so the stored nickname tells how
                        // far this writer got.
                        answer = player.Get(wire::path::SetNickname(player.id, "nk" + std::to_string(k)));
                    } catch (const std::exception&) {
                        return;
                    }
                    if (answer.status != 200)
                        return;
                    // Stored only after a 200, so it never runs ahead of what the server
                    // confirmed.
                    answered[w] = k;
                    ++total;
                }
            });
        while (total < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Read while the server still runs, since nobody answers /metrics after the kill.
        auto metrics = server.Client().Get("/metrics").body;
        commits = Metric(metrics, "quadlo_db_commits_total");
        syncs = Metric(metrics, "quadlo_db_syncs_total");
        server.Kill();
        killed = true;
        for (auto& writer : writers)
            writer.join();
    }
    // Writers waiting together share one sync, and every change was synced by some group.
    // (PostgreSQL groups the syncs of its log itself; each commit is durable when it answers.)
    if (!OnPostgres()) {
        EXPECT_GT(syncs, 0);
        // Fewer syncs than commits means that at least some commits shared one.
        EXPECT_LT(syncs, commits);
    }

    TestServer restarted({}, folder.path);
    auto db = restarted.DbPath();
    for (int w = 0; w < Writers; ++w) {
        // Also guards the query below: a writer without an answered rename may still have a
        // nickname with no number in it.
        ASSERT_GE(answered[w], 0) << "writer " << w << " was answered";
        // The answered nickname or the one in flight at the kill, never an earlier one.
        auto stored = QueryInt(db, "SELECT CAST(substr(nick, 3) AS INTEGER) FROM users WHERE id = '" + ids[w] + "'");
        EXPECT_GE(stored, answered[w]) << "writer " << w;
        // A writer sends its next rename only after the last was answered, so at most one is in
        // flight: after answer 57 the database holds 57 or 58.
        EXPECT_LE(stored, answered[w] + 1) << "writer " << w;
    }
    EXPECT_EQ(restarted.Terminate(), 0);
}

} // namespace
} // namespace quadlo::server::testing
