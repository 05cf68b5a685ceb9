/*
 * Runs matches from pairing to payout. A request or wake-up finds its match through Hold, which
 * returns the shared Live copy with its lock held. Settle first decides any time-out that is due.
 * A change is then built on a copy of the match and handed to Commit, which writes it and only
 * then replaces the copy in memory. Arm follows to plan the next wake-up, for a time-out or a
 * bot's move. The match's lock is taken before GameLock, and _liveLock guards only the map and is
 * not held during database reads.
 */
#include "server/game/Matches.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "rules/Board.h"
#include "rules/GameOver.h"
#include "server/Log.h"
#include "server/game/Bots.h"
#include "server/game/Catalogue.h"
#include "server/game/Clock.h"
#include "server/game/GameLock.h"
#include "server/game/Ledger.h"
#include "server/game/Random.h"
#include "server/game/Scheduler.h"
#include "server/game/Workers.h"
#include "server/game/World.h"
#include "server/push/PushHub.h"
#include "server/store/Database.h"
#include "server/store/Readers.h"

namespace quadlo::server::game {

namespace {

constexpr int AimsPerSecond = 4;
// Chat is limited like the aim: at most this many messages a second, and a minute's share.
constexpr int ChatsPerSecond = 4;
constexpr int ChatsPerMinute = 30;
// The highest type accepted, itself included.
constexpr std::int64_t MaxChatType = 100'000;
// A finished match another node may have ended is forgotten this long after its end.
constexpr std::int64_t AdoptForgetNs = 60 * Clock::Second;
// A bot's move the database failed is tried again this much later.
constexpr std::int64_t BotRetryNs = Clock::Second;

// Experience per finished match; a level needs 100 more than the one before.
constexpr std::int64_t XpPerMatch = 10;
// Added to XpPerMatch: a win brings 30, a draw 15 and a loss 10.
constexpr std::int64_t XpPerWin = 20;
constexpr std::int64_t XpPerDraw = 5;

// Level 2 starts at 100 experience, level 3 at 300 and level 4 at 600. For 299 the loop passes
// 100, stops at 300 and returns 2.
std::int64_t LevelOf(std::int64_t xp)
{
    std::int64_t level = 1;
    while (100 * level * (level + 1) / 2 <= xp)
        ++level;
    return level;
}

wire::GameOverInfo ToWire(const rules::GameOverInfo& info)
{
    wire::GameOverInfo out;
    // A negative winner becomes 0, which is also the index of player A. Readers must look at
    // `over` and `draw` before they trust `winner`.
    out.winner = std::max(0, info.winner);
    out.over = info.over;
    out.full = info.full;
    out.draw = info.draw;
    out.combo = {{info.combo.x, info.combo.y}, info.combo.length, static_cast<std::int32_t>(info.combo.direction)};
    return out;
}

wire::GameOverInfo Forfeit(int loser)
{
    wire::GameOverInfo out;
    out.winner = 1 - loser;
    out.over = true;
    return out;
}

// A match that ends before both players have moved is called off: a draw without a full field or
// a line, and each stake goes back. Nothing is won by leaving a match or letting it run out
// before the opponent has played.
wire::GameOverInfo Aborted()
{
    wire::GameOverInfo out;
    out.over = true;
    out.draw = true;
    return out;
}

bool IsAborted(const wire::GameOverInfo& g)
{
    // A missing `full` is what tells a called-off match from a draw on a full field. Finish relies
    // on this to skip the statistics.
    return g.over && g.draw && !g.full;
}

bool BothMoved(const Match& match)
{
    bool moved[2] = {false, false};
    for (const auto& move : match.moves)
        moved[move.player] = true;
    return moved[0] && moved[1];
}

// How a match ends when `loser` gives up or lets it run out.
wire::GameOverInfo Forfeited(const Match& match, int loser)
{
    // If A has moved and B lets the match run out without a move, it is called off and A does not
    // win. Once B has moved too, the same time-out gives A the pot.
    return BothMoved(match) ? Forfeit(loser) : Aborted();
}

} // namespace

Matches::Matches(World& world, Bots& bots, Workers& workers, store::Readers& readers)
    : _world(world), _bots(bots), _workers(workers), _readers(readers)
{}

// The board is built by replaying the moves on first use and then kept in the Live. Read drops it
// when the record is replaced, and MoveHeld drops it when a move was not stored. Null means the
// stored moves cannot be replayed on this stage. The pointer is good only until the board is
// dropped.
rules::Board* Matches::BoardOf(Live& live, const Stage& stage)
{
    if (live.board)
        return &*live.board;
    std::vector<rules::Move> played;
    played.reserve(live.match.moves.size());
    for (const auto& move : live.match.moves)
        played.push_back({move.player, move.column});
    auto built = rules::Board::FromMoves({stage.columns, stage.height, stage.wrapAround}, played);
    if (!built)
        return nullptr;
    live.board = std::move(built.board);
    return &*live.board;
}

void Matches::Restore()
{
    // The ids are collected first, so this query has finished before Load runs its own on the same
    // connection.
    std::vector<std::string> ids;
    auto& query = _world.db.Query("SELECT id FROM matches WHERE over = 0");
    while (query.Step())
        ids.push_back(query.Text(0));
    // Before serving: nobody else holds a match yet.
    for (const auto& id : ids)
        if (auto live = Load(_world.db, id))
            Arm(*live);
}

std::size_t Matches::Running() const
{
    std::lock_guard lock(_liveLock);
    // Looks at the `over` that Mirror copies out, because `match` itself belongs to each match's
    // own lock, which is not taken here.
    return static_cast<std::size_t>(
        std::count_if(_live.begin(), _live.end(), [](const auto& entry) { return !entry.second->over; }));
}

namespace {

// The stored record of a match, on any connection.
std::optional<Match> ReadMatch(store::Database& db, const std::string& matchId)
{
    // Columns are read by position below, so a change to this list must shift the indexes with it.
    auto& query = db.Query(
        "SELECT stage, player_a, player_b, move_ms, cube_a, cube_b, fee, challenge, created, start_time, move_time, "
        "move_count, timeouts_a, timeouts_b, over, winner, full, draw, combo_x, combo_y, combo_length, "
        "combo_direction, "
        "ended FROM matches WHERE id = ?");
    query.Bind(1, matchId);
    if (!query.Step())
        return std::nullopt;
    Match m;
    m.id = matchId;
    m.stageId = static_cast<int>(query.Int(0));
    m.players = {query.Text(1), query.Text(2)};
    m.moveMs = static_cast<int>(query.Int(3));
    m.cubes = {static_cast<int>(query.Int(4)), static_cast<int>(query.Int(5))};
    m.fee = query.Int(6);
    m.challenge = query.Int(7) != 0;
    m.created = query.Int(8);
    m.startTime = query.Int(9);
    m.moveTime = query.Int(10);
    m.moveCount = query.Int(11);
    m.timeouts = {static_cast<int>(query.Int(12)), static_cast<int>(query.Int(13))};
    m.gameover.over = query.Int(14) != 0;
    m.gameover.winner = static_cast<std::int32_t>(query.Int(15));
    m.gameover.full = query.Int(16) != 0;
    m.gameover.draw = query.Int(17) != 0;
    m.gameover.combo = {{static_cast<std::int32_t>(query.Int(18)), static_cast<std::int32_t>(query.Int(19))},
                        static_cast<std::int32_t>(query.Int(20)),
                        static_cast<std::int32_t>(query.Int(21))};
    m.ended = query.Int(22);
    query.Reset();

    // Ordered by idx, so a move's place in the vector equals its idx. Commit counts on that when
    // it appends.
    auto& moves = db.Query("SELECT player, col, turn, time FROM moves WHERE match_id = ? ORDER BY idx");
    moves.Bind(1, matchId);
    while (moves.Step())
        m.moves.push_back({static_cast<int>(moves.Int(0)), static_cast<int>(moves.Int(1)), moves.Int(2), moves.Int(3)});
    return m;
}

} // namespace

// Replaces the match, the board and the stored counts together. The bot's plan and the aim and
// chat pacing in `live` stay as they were. False means that there is no such match and `live` is
// unchanged.
bool Matches::Read(store::Database& db, const std::string& matchId, Live& live)
{
    // Everything is read before anything changes: a read that fails half-way leaves the copy whole.
    auto m = ReadMatch(db, matchId);
    if (!m)
        return false;
    auto chatCount = static_cast<std::int32_t>(
        db.QueryInt("SELECT COALESCE(MAX(idx), 0) FROM chat WHERE match_id = ?", matchId).value_or(0));
    // Reread passes live.match.id as matchId, so the reference may point into the object
    // overwritten here. It must not be used after this line.
    live.match = std::move(*m);
    live.board.reset();
    live.storedMoves = static_cast<std::int64_t>(live.match.moves.size());
    live.chatCount = chatCount;
    Mirror(live);
    return true;
}

// Needs the match's lock. The snapshot makes the match row and its moves come from the same
// moment, so another node's commit cannot fall between the two queries.
bool Matches::Reread(Live& live)
{
    auto& reader = _readers.ForThisThread();
    store::Snapshot snapshot(reader);
    return Read(reader, live.match.id, live);
}

// Running and Adopt read these two fields without the match's lock. Call this after each
// replacement of live.match, or they go on seeing the old state.
void Matches::Mirror(Live& live)
{
    live.over = live.match.Over();
    live.ended = live.match.ended;
}

// A cheap test before a full read: a stored move raises move_count and an ending sets over. A
// missing row counts as changed, so that Hold tries to read it, fails and drops the copy.
bool Matches::Changed(store::Database& db, const Live& live)
{
    auto& query =
        db.Query("SELECT move_count, timeouts_a, timeouts_b, over FROM matches WHERE id = ?").BindAll(live.match.id);
    if (!query.Step())
        return true;
    const auto& m = live.match;
    bool changed = query.Int(0) != m.moveCount || query.Int(1) != m.timeouts[0] || query.Int(2) != m.timeouts[1] ||
        (query.Int(3) != 0) != m.gameover.over;
    query.Reset();
    return changed;
}

// Returns its own shared reference, so the copy stays alive for the caller even when it is erased
// from the map meanwhile.
std::shared_ptr<Matches::Live> Matches::Find(const std::string& matchId)
{
    std::lock_guard lock(_liveLock);
    auto it = _live.find(matchId);
    return it == _live.end() ? nullptr : it->second;
}

std::shared_ptr<Matches::Live> Matches::Load(store::Database& db, const std::string& matchId)
{
    if (matchId.empty())
        return nullptr;
    if (auto live = Find(matchId))
        return live;
    auto live = std::make_shared<Live>();
    if (!Read(db, matchId, *live))
        return nullptr;
    // Another thread may have read it meanwhile: the first copy stays.
    std::lock_guard lock(_liveLock);
    return _live.emplace(matchId, std::move(live)).first->second;
}

// The caller holds the match's lock. Threads that found this copy earlier may be waiting for that
// lock; `gone` tells them to look the match up again.
void Matches::Drop(Live& live)
{
    live.gone = true;
    std::lock_guard lock(_liveLock);
    // The map may by now hold a newer copy under the same id, so only this very one is erased.
    if (auto it = _live.find(live.match.id); it != _live.end() && it->second.get() == &live)
        _live.erase(it);
}

// Finds or loads the match and returns it locked, or returns an empty Held when it does not exist.
// The lock can only be taken after the lookup, so the copy may be dropped in between; the loop
// then starts over with a fresh one.
Matches::Held Matches::Hold(const std::string& matchId)
{
    for (;;) {
        auto live = Find(matchId);
        if (!live) {
            auto& reader = _readers.ForThisThread();
            store::Snapshot snapshot(reader);
            live = Load(reader, matchId);
        }
        if (!live)
            return {};
        Held held{live, std::unique_lock(live->lock)};
        if (live->gone)
            continue;
        // Another node may have moved on: read the record again when it did.
        if (_world.rules.sharedStore) {
            auto& reader = _readers.ForThisThread();
            store::Snapshot snapshot(reader);
            // The whole record is read only when the short comparison finds a difference. When the
            // row has disappeared, the wake-up and the copy go too.
            if (Changed(reader, *live) && !Read(reader, matchId, *live)) {
                _world.scheduler.Cancel(matchId);
                Drop(*live);
                return {};
            }
        }
        return held;
    }
}

// Takes up running matches that this process has no copy of, such as those created by another
// node, so that their time-outs and bots are served here as well.
void Matches::Adopt()
{
    std::vector<std::string> ids;
    auto& query = _world.db.Query("SELECT id FROM matches WHERE over = 0");
    while (query.Step())
        ids.push_back(query.Text(0));
    for (const auto& id : ids) {
        if (Find(id))
            continue;
        // Armed before it is in the map, where another thread could take it.
        auto live = std::make_shared<Live>();
        if (!Read(_world.db, id, *live))
            continue;
        Arm(*live);
        std::lock_guard lock(_liveLock);
        // If another thread loaded the match meanwhile, emplace keeps that copy. The wake-up set
        // above still works, because it finds the match by id.
        _live.emplace(id, std::move(live));
    }
    // Finished matches another node ended stay readable from the database; keep no copy of them.
    auto now = _world.clock.Now();
    std::lock_guard lock(_liveLock);
    for (auto it = _live.begin(); it != _live.end();) {
        const auto& live = *it->second;
        if (live.over && live.ended < now - AdoptForgetNs) {
            it->second->gone = true;
            it = _live.erase(it);
        } else
            ++it;
    }
}

Matches::Held Matches::CurrentOf(const std::string& userId)
{
    std::string gameId;
    {
        // The inner block ends this snapshot before Hold opens its own on the same reader.
        auto& reader = _readers.ForThisThread();
        store::Snapshot snapshot(reader);
        auto& query = reader.Query("SELECT game_id FROM users WHERE id = ?");
        query.Bind(1, userId);
        if (query.Step())
            gameId = query.Text(0);
        query.Reset();
    }
    if (gameId.empty())
        return {};
    return Hold(gameId);
}

int Matches::BotPlayer(const Match& match) const
{
    if (_bots.IsBot(match.players[0]))
        return 0;
    if (_bots.IsBot(match.players[1]))
        return 1;
    return -1;
}

// Takes both stakes, writes the match and claims both players in one transaction. It takes no
// GameLock itself, so the caller must hold one. `inTransaction` runs just before the commit, so
// what it writes is stored with the match or not at all.
Result<std::string> Matches::Create(const std::string& a, const std::string& b, const Stage& stage, bool challenge,
                                    const std::function<void(const std::string&)>& inTransaction)
{
    auto now = _world.clock.Now();
    auto live = std::make_shared<Live>();
    auto& m = live->match;
    m.id = _world.random.UrlSafeToken(12);
    m.stageId = stage.id;
    m.players = {a, b};
    for (int p = 0; p < 2; ++p)
        m.cubes[p] =
            static_cast<int>(_world.db.QueryInt("SELECT cubeid FROM users WHERE id = ?", m.players[p]).value_or(0));
    // Move time and fee are copied from the stage, so a running match keeps its terms when the
    // catalogue changes.
    m.moveMs = stage.moveTimeMs;
    m.fee = stage.fee;
    m.challenge = challenge;
    m.created = now;
    m.startTime = now + _world.rules.warmUp.count();

    store::Transaction transaction(_world.db);
    // The second player may be short of gold after the first has paid. Returning without Commit is
    // what keeps the first stake from being taken.
    for (const auto& player : m.players)
        if (m.fee > 0 && !ledger::Change(_world.db, player, -m.fee, ledger::Fee, m.id, now))
            return Refuse(Refused::ShortOfGold, "not enough gold for the stake");
    _world.db.Run("INSERT INTO matches (id, stage, player_a, player_b, move_ms, cube_a, cube_b, fee, challenge, "
                  "created, start_time) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  m.id, m.stageId, a, b, m.moveMs, m.cubes[0], m.cubes[1], m.fee, m.challenge, m.created, m.startTime);
    // A player is in one match at a time, even when two nodes pair the same player at once.
    _world.db.Run("UPDATE users SET game_id = ?1 WHERE id IN (?2, ?3) AND game_id = ''", m.id, a, b);
    // Only a player with an empty game_id is updated. A count of 1 means that one of them was
    // taken, and the stakes above must not be committed.
    if (_world.db.Changes() != 2)
        return Refuse(Refused::Conflict, "a player is already in a match");
    for (const auto& player : m.players)
        if (_bots.IsBot(player))
            _world.db.Run("UPDATE users SET lastlogin = ? WHERE id = ?", now, player);
    if (inTransaction)
        inTransaction(m.id);
    transaction.Commit();

    // Copied now, because `live` is moved into the map below and other threads may then use the
    // match.
    auto id = m.id;
    Mirror(*live);
    // Armed before it is in the map, where a move could take it.
    Arm(*live);
    for (const auto& player : m.players)
        _world.hub.Notify(player, wire::PubSubEventType::GameStarted);
    {
        std::lock_guard lock(_liveLock);
        _live.emplace(id, std::move(live));
    }
    log::Info("match-created", {{"match", id}, {"stage", stage.id}, {"challenge", challenge}});
    return id;
}

// Pays out and updates the players, inside the transaction of Commit. It gets the new state as its
// argument, since live.match still holds the old one at this point.
void Matches::Finish(const Match& match)
{
    auto& db = _world.db;
    const auto& g = match.gameover;
    bool aborted = IsAborted(g);
    if (match.fee > 0) {
        if (g.draw) {
            for (const auto& player : match.players)
                ledger::Change(db, player, match.fee, aborted ? ledger::Abort : ledger::Refund, match.id, match.ended);
        } else {
            // Both stakes were taken in Create, so with a fee of 50 the winner receives 100, a net
            // gain of 50. In a draw each player gets their 50 back.
            ledger::Change(db, match.players[g.winner], 2 * match.fee, ledger::Pot, match.id, match.ended);
        }
    }
    if (aborted) {
        // Not a game played: no statistics and no experience; bots leave it at once.
        for (const auto& player : match.players)
            if (_bots.IsBot(player))
                db.Run("UPDATE users SET game_id = '' WHERE id = ? AND game_id = ?", player, match.id);
        return;
    }

    // Thinking time of each move: from the start of the turn it counted in to its arrival.
    std::array<double, 2> seconds{};
    auto base = match.startTime;
    std::int64_t completed = 0;
    for (const auto& move : match.moves) {
        // `base` and `completed` replay what Base() and moveCount were before this move. With
        // turns of 10 s and a first move at 4 s, a move in turn 3 at 27 s began at 4 + (3 - 1) *
        // 10 = 24 s and took 3 s.
        auto turnStart = base + (move.turn - completed) * match.TurnNs();
        // A first move may arrive within the grace before the start, which would give a negative
        // time; it counts as 0.
        seconds[move.player] += static_cast<double>(std::max<std::int64_t>(0, move.time - turnStart)) / Clock::Second;
        base = move.time;
        completed = move.turn + 1;
    }

    for (int p = 0; p < 2; ++p) {
        bool won = !g.draw && g.winner == p;
        int cubes = match.CubesOf(p);
        // Experience is read and added here rather than in the UPDATE, because LevelOf needs the
        // new total.
        auto xp = db.QueryInt("SELECT xp FROM users WHERE id = ?", match.players[p]).value_or(0) + XpPerMatch +
            (won          ? XpPerWin
                 : g.draw ? XpPerDraw
                          : 0);
        // `won` is bound as 0 or 1, so it serves as the amount added to games_won and as the test
        // for the streak. A draw ends a streak just as a loss does.
        db.Run("UPDATE users SET games = games + 1, games_won = games_won + ?2, last_won = ?2, "
               "streak = CASE WHEN ?2 <> 0 THEN streak + 1 ELSE 0 END, cubes_placed = cubes_placed + ?3, "
               "gold_won = gold_won + ?4, move_seconds = move_seconds + ?5, moves_timed = moves_timed + ?3, "
               "won_cubes = won_cubes + ?6, xp = ?7, level = ?8 WHERE id = ?1",
               match.players[p], won, cubes, won ? 2 * match.fee : 0, seconds[p], won ? cubes : 0, xp, LevelOf(xp));
        // Bots leave a finished match at once.
        if (_bots.IsBot(match.players[p]))
            db.Run("UPDATE users SET game_id = '' WHERE id = ? AND game_id = ?", match.players[p], match.id);
    }
}

// Stores `next` in place of live.match. False means that the stored record was no longer the one
// in memory; nothing is written and `live` is untouched. The caller holds the match's lock and a
// GameLock, and after false has to read the record again.
bool Matches::Commit(Live& live, Match next)
{
    bool ending = next.Over() && !live.match.Over();
    store::Transaction transaction(_world.db);
    const auto& g = next.gameover;
    const auto& was = live.match;
    // Only over the record this change was decided on: when another node changed the match
    // meanwhile (a move, a time-out), nothing is written and the caller reads it again. The
    // database's row lock makes one of two such changes win, so each is decided once.
    _world.db.Run(
        "UPDATE matches SET move_time = ?, move_count = ?, timeouts_a = ?, timeouts_b = ?, over = ?, winner = ?, "
        "full = ?, draw = ?, combo_x = ?, combo_y = ?, combo_length = ?, combo_direction = ?, ended = ? WHERE id = ? "
        "AND move_count = ? AND timeouts_a = ? AND timeouts_b = ? AND over = 0",
        next.moveTime, next.moveCount, next.timeouts[0], next.timeouts[1], g.over, g.winner, g.full, g.draw,
        g.combo.origin.x, g.combo.origin.y, g.combo.length, g.combo.direction, next.ended, next.id, was.moveCount,
        was.timeouts[0], was.timeouts[1]);
    if (_world.db.Changes() != 1) {
        log::Info("match-changed-elsewhere", {{"match", next.id}});
        return false;
    }
    // Moves are only ever appended, so those from storedMoves on are the new ones, and their index
    // becomes idx.
    for (auto i = live.storedMoves; i < static_cast<std::int64_t>(next.moves.size()); ++i) {
        const auto& move = next.moves[i];
        _world.db.Run("INSERT INTO moves (match_id, idx, player, col, turn, time) VALUES (?, ?, ?, ?, ?, ?)", next.id,
                      i, move.player, move.column, move.turn, move.time);
    }
    // Part of the same transaction, so the result and the payout are stored together. The UPDATE
    // above requires over = 0, so a match is paid out once.
    if (ending)
        Finish(next);
    transaction.Commit();
    // Memory changes only after the commit: if a statement above throws, the copy still matches
    // the database.
    live.storedMoves = static_cast<std::int64_t>(next.moves.size());
    live.match = std::move(next);
    Mirror(live);
    if (ending)
        log::Info(
            "match-over",
            {{"match", live.match.id}, {"winner", g.winner}, {"draw", g.draw}, {"moves", live.match.moves.size()}});
    return true;
}

// Also used after a give-up: the notice tells the opponent to fetch the match again. Bots need
// none, since Arm plans their wake-up.
void Matches::NotifyMove(const Match& match, int mover)
{
    const auto& other = match.players[1 - mover];
    if (!_bots.IsBot(other))
        _world.hub.Notify(other, wire::PubSubEventType::MoveMade);
}

// Ends the match if a time-out is due. True only when this call ended it. After false the match
// may still be over, because another node's decision was read in, so callers check Over()
// themselves. It takes GameLock, so the caller must not hold it.
bool Matches::Settle(Live& live, std::int64_t now)
{
    const auto& m = live.match;
    if (m.Over())
        return false;
    auto loser = TimeoutLoser(m, now, _world.rules.grace.count(), _world.rules.timeoutsToLose);
    if (!loser)
        return false;
    Match next = m;
    next.gameover = Forfeited(m, *loser);
    next.ended = now;
    {
        GameLock writer(_world);
        if (Commit(live, std::move(next))) {
            // Both players are told, because neither of them caused this ending by a request.
            for (int p = 0; p < 2; ++p)
                if (!_bots.IsBot(live.match.players[p]))
                    _world.hub.Notify(live.match.players[p], wire::PubSubEventType::MoveMade);
            writer.Unlock();
            Arm(live);
            return true;
        }
    }
    // Decided elsewhere first: take the record as it is now.
    if (Reread(live))
        Arm(live);
    return false;
}

Result<wire::GameInfo> Matches::Current(const std::string& userId)
{
    auto live = CurrentOf(userId);
    if (!live)
        return Refuse(Refused::NotFound, "no current match");
    Settle(*live, _world.clock.Now());
    return live->match.Record();
}

// Answers from the given connection alone, without the match's lock or the copy in memory. An
// empty optional is not a missing match: it means that a time-out is due and the caller has to go
// through the writing variant.
std::optional<Result<wire::GameInfo>> Matches::Current(store::Database& reader, const std::string& userId)
{
    auto& gameId = reader.Query("SELECT game_id FROM users WHERE id = ?").BindAll(userId);
    std::string id;
    if (gameId.Step())
        id = gameId.Text(0);
    gameId.Reset();
    if (id.empty())
        return Result<wire::GameInfo>(Refuse(Refused::NotFound, "no current match"));
    auto m = ReadMatch(reader, id);
    if (!m)
        return Result<wire::GameInfo>(Refuse(Refused::NotFound, "no current match"));
    // A time-out due now is decided by the writer before the record is answered.
    if (!m->Over() && TimeoutLoser(*m, _world.clock.Now(), _world.rules.grace.count(), _world.rules.timeoutsToLose))
        return std::nullopt;
    return Result<wire::GameInfo>(m->Record());
}

Result<wire::GameInfo> Matches::Move(const std::string& userId, std::int64_t column)
{
    auto held = CurrentOf(userId);
    if (!held)
        return Refuse(Refused::NotFound, "no current match");
    return MoveHeld(*held, userId, column);
}

// Shared by players' requests and PlayBot; the caller holds the match's lock. The checks up to the
// column change nothing, so a refusal there leaves match and board as they are.
Result<wire::GameInfo> Matches::MoveHeld(Live& held, const std::string& userId, std::int64_t column)
{
    auto* live = &held;
    auto now = _world.clock.Now();
    // Comes first, because the player may already have lost by time-outs that nothing has decided
    // yet.
    Settle(*live, now);
    const auto& m = live->match;
    if (m.Over())
        return Refuse(Refused::Conflict, "the match is over");
    int player = m.PlayerOf(userId);
    // Someone who is not in the match has player -1, for which no turn is found, and is refused
    // here.
    auto turn = TurnForMove(m, player, now, _world.rules.grace.count());
    if (!turn)
        return Refuse(Refused::Conflict,
                      now < m.startTime - _world.rules.grace.count() ? "the match has not started" : "not your turn");
    const auto* stage = _world.catalogue.FindStage(m.stageId);
    if (!stage)
        return Refuse(Refused::Conflict, "the stage of this match no longer exists");
    auto* board = BoardOf(*live, *stage);
    if (!board)
        return Refuse(Refused::Conflict, "the match record is damaged");
    if (column < 0 || column >= stage->columns)
        return Refuse(Refused::Conflict, "no such column");
    if (board->LandingHeight(static_cast<int>(column)) < 0)
        return Refuse(Refused::Conflict, "the column is full");

    // The match is changed on a copy, but Play below changes the cached board in place. Each path
    // that fails to store the move must therefore reset the board.
    Match next = m;
    ApplyTurn(next, player, static_cast<int>(column), *turn, now);
    board->Play({player, static_cast<int>(column)});
    auto judged = rules::JudgeGameOver(*board);
    if (judged.over) {
        next.gameover = ToWire(judged);
        next.ended = now;
    } else if (next.timeouts[1 - player] >= _world.rules.timeoutsToLose) {
        // Settle waits out the grace, so this move can arrive when the opponent's last allowed
        // turn has run out but is not yet decided. ApplyTurn has just counted that turn. A move
        // that ends the game on the board takes precedence.
        next.gameover = Forfeited(next, 1 - player);
        next.ended = now;
    }
    bool stored = false;
    {
        // The writer only for the transaction and its notice: the move was decided under the
        // match's own lock.
        GameLock writer(_world);
        try {
            stored = Commit(*live, std::move(next));
        } catch (...) {
            live->board.reset(); // it holds the move that was not stored
            throw;
        }
        if (stored)
            NotifyMove(live->match, player);
    }
    if (!stored) {
        live->board.reset(); // as above, even when the record cannot be read again now
        Reread(*live);
        Arm(*live);
        return Refuse(Refused::Conflict, "the match changed meanwhile");
    }
    Arm(*live);
    return live->match.Record();
}

Result<wire::GameInfo> Matches::GiveUp(const std::string& userId)
{
    auto held = CurrentOf(userId);
    if (!held)
        return Refuse(Refused::NotFound, "no current match");
    return GiveUpHeld(*held, userId);
}

// Leaves a finished match unchanged and returns its record, so giving up twice does no harm. A
// stored give-up makes Over() true, which ends the loop.
Result<wire::GameInfo> Matches::GiveUpHeld(Live& live, const std::string& userId)
{
    auto now = _world.clock.Now();
    Settle(live, now);
    // Another node may change the match between reading and writing it: then give up on the new record.
    for (int attempt = 0; attempt < 3 && !live.match.Over(); ++attempt) {
        int player = live.match.PlayerOf(userId);
        Match next = live.match;
        next.gameover = Forfeited(next, player);
        next.ended = now;
        bool stored = false;
        {
            GameLock writer(_world);
            if ((stored = Commit(live, std::move(next))))
                NotifyMove(live.match, player);
        }
        if (!stored) {
            // The next attempt must start from the new record; with the old one Commit would be
            // refused again.
            if (!Reread(live))
                return Refuse(Refused::NotFound, "no current match");
            continue;
        }
        Arm(live);
    }
    return live.match.Record();
}

// Gives up a running match, detaches the player and forgets the copy once no human is attached any
// more.
Status Matches::Leave(const std::string& userId)
{
    auto held = CurrentOf(userId);
    if (!held) {
        GameLock writer(_world);
        // Also reached when game_id names a match that cannot be loaded; clearing it frees the
        // player for a new one.
        _world.db.Run("UPDATE users SET game_id = '' WHERE id = ?", userId);
        return Done{};
    }
    auto matchId = held->match.id;
    if (auto gaveUp = GiveUpHeld(*held, userId); !gaveUp)
        return gaveUp.Error();
    bool watched = false;
    {
        GameLock writer(_world);
        // Clears game_id only while it still names this match, so a match entered meanwhile is not
        // lost.
        _world.db.Run("UPDATE users SET game_id = '' WHERE id = ? AND game_id = ?", userId, matchId);
        // Finish has already detached the bots, so only a human opponent who has not left yet
        // keeps the copy in memory.
        watched = _world.db.QueryInt("SELECT 1 FROM users WHERE game_id = ? AND bot = 0", matchId).has_value();
    }
    if (!watched) {
        _world.scheduler.Cancel(matchId);
        Drop(*held);
    }
    return Done{};
}

Status Matches::Aim(const std::string& userId, float column)
{
    auto live = CurrentOf(userId);
    if (!live)
        return Refuse(Refused::NotFound, "no current match");
    auto now = _world.clock.Now();
    Settle(*live, now);
    const auto& m = live->match;
    if (m.Over())
        return Refuse(Refused::Conflict, "the match is over");
    const auto* stage = _world.catalogue.FindStage(m.stageId);
    // The finite test is needed because NaN fails both comparisons and would otherwise pass as a
    // column.
    if (!std::isfinite(column) || column < 0 || !stage || column >= static_cast<float>(stage->columns))
        return Refuse(Refused::Invalid, "no such column");
    int player = m.PlayerOf(userId);
    if (m.TurnAt(now) % 2 != player)
        return Refuse(Refused::Conflict, "not your turn");
    auto& aims = live->aims;
    // A sliding second: with aims at 0.0, 0.2, 0.4 and 0.6 s, one at 0.9 s is dropped, and one at
    // 1.0 s passes because the first has just left the window.
    while (!aims.empty() && aims.front() <= now - Clock::Second)
        aims.pop_front();
    // Beyond the rate the aim is dropped quietly: the next one shows where the player looks.
    if (static_cast<int>(aims.size()) >= AimsPerSecond)
        return Done{};
    aims.push_back(now);
    const auto& other = m.players[1 - player];
    if (!_bots.IsBot(other)) {
        GameLock writer(_world); // notices are queued under it, in the order of the commits they follow
        _world.hub.Notify(other, wire::PubSubEventType::CamUpdate, column);
    }
    return Done{};
}

Result<std::int32_t> Matches::SendChat(const std::string& userId, std::int64_t msgType)
{
    auto live = CurrentOf(userId);
    if (!live)
        return Refuse(Refused::NotFound, "no current match");
    if (msgType < 0 || msgType > MaxChatType)
        return Refuse(Refused::Invalid, "unknown chat message");
    int player = live->match.PlayerOf(userId);
    if (player < 0)
        return Refuse(Refused::NotFound, "no current match");
    auto now = _world.clock.Now();
    auto& sent = live->chats[player];
    // One list serves both limits: entries stay for a minute, and the last second is counted among
    // them.
    while (!sent.empty() && sent.front() <= now - 60 * Clock::Second)
        sent.pop_front();
    auto lastSecond = std::count_if(sent.begin(), sent.end(), [&](std::int64_t t) { return t > now - Clock::Second; });
    if (lastSecond >= ChatsPerSecond || static_cast<int>(sent.size()) >= ChatsPerMinute)
        return Refuse(Refused::TooMany, "too many chat messages");
    GameLock writer(_world);
    if (_world.rules.sharedStore) // other nodes add messages too
        live->chatCount = static_cast<std::int32_t>(
            _world.db.QueryInt("SELECT COALESCE(MAX(idx), 0) FROM chat WHERE match_id = ?", live->match.id)
                .value_or(0));
    // Indexes start at 1, so a reader that asks for messages after 0 gets the first one too.
    auto index = live->chatCount + 1;
    _world.db.Run("INSERT INTO chat (match_id, idx, player, msg_type, time) VALUES (?, ?, ?, ?, ?)", live->match.id,
                  index, player, msgType, now);
    live->chatCount = index;
    sent.push_back(now); // only a stored message counts against the pace
    const auto& other = live->match.players[1 - player];
    if (!_bots.IsBot(other))
        _world.hub.Notify(other, wire::PubSubEventType::Chat);
    return index;
}

// Returns the opponent's messages after index `after`; a player's own are left out. maxIdx starts
// at `after`, so without news the client keeps its place. If message 4 is the player's own and 5
// the opponent's, asking after 3 returns one message and maxIdx 5.
Result<wire::ChatResponse> Matches::Chat(const std::string& userId, std::int64_t after)
{
    auto live = CurrentOf(userId);
    if (!live)
        return Refuse(Refused::NotFound, "no current match");
    int player = live->match.PlayerOf(userId);
    wire::ChatResponse response;
    response.maxIdx = static_cast<std::int32_t>(std::clamp<std::int64_t>(after, INT32_MIN, INT32_MAX));
    auto& reader = _readers.ForThisThread();
    store::Snapshot snapshot(reader);
    auto& query = reader.Query(
        "SELECT idx, player, msg_type FROM chat WHERE match_id = ? AND idx > ? AND player <> ? ORDER BY idx");
    query.BindAll(live->match.id, after, player);
    while (query.Step()) {
        response.msgs.push_back({static_cast<std::int32_t>(query.Int(2)), static_cast<std::int32_t>(query.Int(1))});
        response.maxIdx = static_cast<std::int32_t>(query.Int(0));
    }
    return response;
}

// Plans the one wake-up of the match, at the earlier of the next time-out decision and the bot's
// next step. It has to run after each change, since the planned time depends on the last move.
// While a bot is searching, only the time-out counts.
void Matches::Arm(Live& live)
{
    const auto& m = live.match;
    if (m.Over()) {
        _world.scheduler.Cancel(m.id);
        return;
    }
    const auto grace = _world.rules.grace.count();
    auto at = NextTimeoutDecision(m, grace, _world.rules.timeoutsToLose);
    if (int bot = BotPlayer(m); bot >= 0 && !live.botThinking) {
        auto turn = m.TurnAt(_world.clock.Now());
        if (turn % 2 == bot) {
            // Thinking time is drawn once per turn. Arming again within the same turn keeps the
            // planned time, where a new draw could push the bot's move back each time.
            if (live.botTurn != turn) {
                live.botTurn = turn;
                live.botMoveAt = std::max(m.TurnStart(turn), m.startTime) + _bots.ThinkingTime(m.TurnNs());
            }
            at = std::min(at, live.botMoveAt);
        } else {
            // The opponent's turn: look again once it has run out and its grace has passed.
            at = std::min(at, m.TurnStart(turn) + m.TurnNs() + grace + 1);
        }
    }
    auto id = m.id;
    // The callback carries only the id, because the copy may be dropped before it runs; Wake looks
    // the match up again.
    _world.scheduler.Set(id, at, [this, id] { Wake(id); });
}

// Runs when the planned time comes. The match may have changed since, so it settles time-outs
// first and then checks anew whether a bot has to move.
void Matches::Wake(const std::string& matchId)
{
    auto live = Hold(matchId);
    if (!live || live->match.Over())
        return;
    auto now = _world.clock.Now();
    if (Settle(*live, now))
        return;
    const auto& m = live->match;
    int bot = BotPlayer(m);
    auto turn = m.TurnAt(now);
    // Too early, the opponent's turn, a search under way or a turn that Arm has not planned yet:
    // plan again instead of moving.
    if (bot < 0 || live->botThinking || turn % 2 != bot || live->botTurn != turn || now < live->botMoveAt)
        return Arm(*live);
    const auto* stage = _world.catalogue.FindStage(m.stageId);
    if (!stage)
        return;
    // The job holds copies of all it needs, so the search runs without the match's lock. moveCount
    // lets PlayBot see whether a move was made meanwhile.
    BotJob job{
        matchId,
        m.players[bot],
        bot,
        m.moveCount,
        *stage,
        m.moves,
        _bots.Strength(_world.catalogue.StageRank(stage->id), static_cast<int>(_world.catalogue.Stages().size())),
        static_cast<std::uint64_t>(_world.random.Between(0, INT64_MAX))};
    // Set before Arm: botMoveAt has passed, so Arm would otherwise plan another wake-up for right
    // now.
    live->botThinking = true;
    Arm(*live);
    // Released before posting, so a worker that starts at once does not wait for this thread.
    live.lock.unlock();
    _workers.Post([this, job = std::move(job)] { PlayBot(job); });
}

void Matches::PlayBot(const BotJob& job)
{
    int column = Bots::ChooseColumn(job.stage, job.moves, job.player, job.strength, job.seed);
    try {
        auto live = Hold(job.matchId);
        if (!live)
            return;
        // Cleared before the move, because the Arm inside MoveHeld has to plan the bot's next
        // turn.
        live->botThinking = false;
        // The record may have changed during the search (a time-out, a give-up): then the move is void.
        if (!live->match.Over() && live->match.moveCount == job.moveCount && column >= 0) {
            if (auto moved = MoveHeld(*live, job.botId, column); !moved)
                log::Warn("bot-move-refused", {{"match", job.matchId}, {"reason", moved.Error().message}});
            GameLock writer(_world);
            _world.db.Run("UPDATE users SET lastlogin = ? WHERE id = ?", _world.clock.Now(), job.botId);
        }
        Arm(*live);
    } catch (const store::Error& e) {
        // The database failed the move (away for a moment, or a writer held it too long): the bot
        // tries again a second later while its turn lasts, instead of sitting the turn out.
        log::Warn("bot-move-failed", {{"match", job.matchId}, {"error", e.what()}});
        // Leaving the try block has released the match's lock, so RetryBot can take it.
        RetryBot(job.matchId);
    }
}

void Matches::RetryBot(const std::string& matchId)
{
    // From the map only: the database may still be away.
    auto live = Find(matchId);
    if (!live)
        return;
    std::lock_guard lock(live->lock);
    if (live->gone)
        return;
    live->botThinking = false;
    // botTurn stays as it is, so within the same turn Arm uses this time. If the turn has passed
    // by then, Arm plans the bot's next one afresh.
    live->botMoveAt = _world.clock.Now() + BotRetryNs;
    Arm(*live);
}

} // namespace quadlo::server::game
