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

namespace quadlo::server::game {

namespace {

constexpr int AimsPerSecond = 4;
// Chat is limited like the aim: at most this many messages a second, and a minute's share.
constexpr int ChatsPerSecond = 4;
constexpr int ChatsPerMinute = 30;
constexpr std::int64_t MaxChatType = 100'000;
// A finished match another node may have ended is forgotten this long after its end.
constexpr std::int64_t AdoptForgetNs = 60 * Clock::Second;

// Experience per finished match; a level needs 100 more than the one before.
constexpr std::int64_t XpPerMatch = 10;
constexpr std::int64_t XpPerWin = 20;
constexpr std::int64_t XpPerDraw = 5;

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
    return BothMoved(match) ? Forfeit(loser) : Aborted();
}

} // namespace

Matches::Matches(World& world, Bots& bots, Workers& workers) : _world(world), _bots(bots), _workers(workers)
{}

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
    std::vector<std::string> ids;
    auto& query = _world.db.Query("SELECT id FROM matches WHERE over = 0");
    while (query.Step())
        ids.push_back(query.Text(0));
    for (const auto& id : ids)
        if (auto* live = Load(id))
            Arm(*live);
}

std::size_t Matches::Running() const
{
    return static_cast<std::size_t>(
        std::count_if(_live.begin(), _live.end(), [](const auto& entry) { return !entry.second.match.Over(); }));
}

namespace {

// The stored record of a match, on any connection.
std::optional<Match> ReadMatch(store::Database& db, const std::string& matchId)
{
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

    auto& moves = db.Query("SELECT player, col, turn, time FROM moves WHERE match_id = ? ORDER BY idx");
    moves.Bind(1, matchId);
    while (moves.Step())
        m.moves.push_back({static_cast<int>(moves.Int(0)), static_cast<int>(moves.Int(1)), moves.Int(2), moves.Int(3)});
    return m;
}

} // namespace

bool Matches::Read(const std::string& matchId, Live& live)
{
    auto m = ReadMatch(_world.db, matchId);
    if (!m)
        return false;
    live.match = std::move(*m);
    live.board.reset();
    live.storedMoves = static_cast<std::int64_t>(live.match.moves.size());
    live.chatCount = static_cast<std::int32_t>(
        _world.db.QueryInt("SELECT COALESCE(MAX(idx), 0) FROM chat WHERE match_id = ?", matchId).value_or(0));
    return true;
}

bool Matches::Changed(const Live& live)
{
    auto& query = _world.db.Query("SELECT move_count, timeouts_a, timeouts_b, over FROM matches WHERE id = ?")
                      .BindAll(live.match.id);
    if (!query.Step())
        return true;
    const auto& m = live.match;
    bool changed = query.Int(0) != m.moveCount || query.Int(1) != m.timeouts[0] || query.Int(2) != m.timeouts[1] ||
        (query.Int(3) != 0) != m.gameover.over;
    query.Reset();
    return changed;
}

Matches::Live* Matches::Load(const std::string& matchId)
{
    if (matchId.empty())
        return nullptr;
    if (auto it = _live.find(matchId); it != _live.end()) {
        // Another node may have moved on: read the record again when it did.
        if (_world.rules.sharedStore && Changed(it->second) && !Read(matchId, it->second)) {
            _world.scheduler.Cancel(matchId);
            _live.erase(it);
            return nullptr;
        }
        return &it->second;
    }
    Live live;
    if (!Read(matchId, live))
        return nullptr;
    return &_live.emplace(matchId, std::move(live)).first->second;
}

void Matches::Adopt()
{
    std::vector<std::string> ids;
    auto& query = _world.db.Query("SELECT id FROM matches WHERE over = 0");
    while (query.Step())
        ids.push_back(query.Text(0));
    for (const auto& id : ids)
        if (!_live.count(id))
            if (auto* live = Load(id))
                Arm(*live);
    // Finished matches another node ended stay readable from the database; keep no copy of them.
    auto now = _world.clock.Now();
    for (auto it = _live.begin(); it != _live.end();) {
        const auto& m = it->second.match;
        if (m.Over() && m.ended < now - AdoptForgetNs)
            it = _live.erase(it);
        else
            ++it;
    }
}

Matches::Live* Matches::CurrentOf(const std::string& userId)
{
    auto& query = _world.db.Query("SELECT game_id FROM users WHERE id = ?");
    query.Bind(1, userId);
    std::string gameId;
    if (query.Step())
        gameId = query.Text(0);
    query.Reset();
    return Load(gameId);
}

int Matches::BotPlayer(const Match& match) const
{
    if (_bots.IsBot(match.players[0]))
        return 0;
    if (_bots.IsBot(match.players[1]))
        return 1;
    return -1;
}

Result<std::string> Matches::Create(const std::string& a, const std::string& b, const Stage& stage, bool challenge,
                                    const std::function<void(const std::string&)>& inTransaction)
{
    auto now = _world.clock.Now();
    Live live;
    auto& m = live.match;
    m.id = _world.random.UrlSafeToken(12);
    m.stageId = stage.id;
    m.players = {a, b};
    for (int p = 0; p < 2; ++p)
        m.cubes[p] =
            static_cast<int>(_world.db.QueryInt("SELECT cubeid FROM users WHERE id = ?", m.players[p]).value_or(0));
    m.moveMs = stage.moveTimeMs;
    m.fee = stage.fee;
    m.challenge = challenge;
    m.created = now;
    m.startTime = now + _world.rules.warmUp.count();

    store::Transaction transaction(_world.db);
    for (const auto& player : m.players)
        if (m.fee > 0 && !ledger::Change(_world.db, player, -m.fee, ledger::Fee, m.id, now))
            return Refuse(Refused::ShortOfGold, "not enough gold for the stake");
    _world.db.Run("INSERT INTO matches (id, stage, player_a, player_b, move_ms, cube_a, cube_b, fee, challenge, "
                  "created, start_time) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  m.id, m.stageId, a, b, m.moveMs, m.cubes[0], m.cubes[1], m.fee, m.challenge, m.created, m.startTime);
    // A player is in one match at a time, even when two nodes pair the same player at once.
    _world.db.Run("UPDATE users SET game_id = ?1 WHERE id IN (?2, ?3) AND game_id = ''", m.id, a, b);
    if (_world.db.Changes() != 2)
        return Refuse(Refused::Conflict, "a player is already in a match");
    for (const auto& player : m.players)
        if (_bots.IsBot(player))
            _world.db.Run("UPDATE users SET lastlogin = ? WHERE id = ?", now, player);
    if (inTransaction)
        inTransaction(m.id);
    transaction.Commit();

    auto id = m.id;
    auto& stored = _live.emplace(id, std::move(live)).first->second;
    Arm(stored);
    for (const auto& player : stored.match.players)
        _world.hub.Notify(player, wire::PubSubEventType::GameStarted);
    log::Info("match-created", {{"match", id}, {"stage", stage.id}, {"challenge", challenge}});
    return id;
}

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
        auto turnStart = base + (move.turn - completed) * match.TurnNs();
        seconds[move.player] += static_cast<double>(std::max<std::int64_t>(0, move.time - turnStart)) / Clock::Second;
        base = move.time;
        completed = move.turn + 1;
    }

    for (int p = 0; p < 2; ++p) {
        bool won = !g.draw && g.winner == p;
        int cubes = match.CubesOf(p);
        auto xp = db.QueryInt("SELECT xp FROM users WHERE id = ?", match.players[p]).value_or(0) + XpPerMatch +
            (won          ? XpPerWin
                 : g.draw ? XpPerDraw
                          : 0);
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
    for (auto i = live.storedMoves; i < static_cast<std::int64_t>(next.moves.size()); ++i) {
        const auto& move = next.moves[i];
        _world.db.Run("INSERT INTO moves (match_id, idx, player, col, turn, time) VALUES (?, ?, ?, ?, ?, ?)", next.id,
                      i, move.player, move.column, move.turn, move.time);
    }
    if (ending)
        Finish(next);
    transaction.Commit();
    live.storedMoves = static_cast<std::int64_t>(next.moves.size());
    live.match = std::move(next);
    if (ending)
        log::Info(
            "match-over",
            {{"match", live.match.id}, {"winner", g.winner}, {"draw", g.draw}, {"moves", live.match.moves.size()}});
    return true;
}

void Matches::NotifyMove(const Match& match, int mover)
{
    const auto& other = match.players[1 - mover];
    if (!_bots.IsBot(other))
        _world.hub.Notify(other, wire::PubSubEventType::MoveMade);
}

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
    if (!Commit(live, std::move(next))) {
        // Decided elsewhere first: take the record as it is now.
        if (Read(live.match.id, live))
            Arm(live);
        return false;
    }
    for (int p = 0; p < 2; ++p)
        if (!_bots.IsBot(live.match.players[p]))
            _world.hub.Notify(live.match.players[p], wire::PubSubEventType::MoveMade);
    Arm(live);
    return true;
}

Result<wire::GameInfo> Matches::Current(const std::string& userId)
{
    auto* live = CurrentOf(userId);
    if (!live)
        return Refuse(Refused::NotFound, "no current match");
    Settle(*live, _world.clock.Now());
    return live->match.Record();
}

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
    auto* live = CurrentOf(userId);
    if (!live)
        return Refuse(Refused::NotFound, "no current match");
    auto now = _world.clock.Now();
    Settle(*live, now);
    const auto& m = live->match;
    if (m.Over())
        return Refuse(Refused::Conflict, "the match is over");
    int player = m.PlayerOf(userId);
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

    Match next = m;
    ApplyTurn(next, player, static_cast<int>(column), *turn, now);
    board->Play({player, static_cast<int>(column)});
    auto judged = rules::JudgeGameOver(*board);
    if (judged.over) {
        next.gameover = ToWire(judged);
        next.ended = now;
    } else if (next.timeouts[1 - player] >= _world.rules.timeoutsToLose) {
        next.gameover = Forfeited(next, 1 - player);
        next.ended = now;
    }
    bool stored = false;
    try {
        stored = Commit(*live, std::move(next));
    } catch (...) {
        live->board.reset(); // it holds the move that was not stored
        throw;
    }
    if (!stored) {
        Read(live->match.id, *live);
        Arm(*live);
        return Refuse(Refused::Conflict, "the match changed meanwhile");
    }
    NotifyMove(live->match, player);
    Arm(*live);
    return live->match.Record();
}

Result<wire::GameInfo> Matches::GiveUp(const std::string& userId)
{
    auto* live = CurrentOf(userId);
    if (!live)
        return Refuse(Refused::NotFound, "no current match");
    auto now = _world.clock.Now();
    Settle(*live, now);
    // Another node may change the match between reading and writing it: then give up on the new record.
    for (int attempt = 0; attempt < 3 && !live->match.Over(); ++attempt) {
        int player = live->match.PlayerOf(userId);
        Match next = live->match;
        next.gameover = Forfeited(next, player);
        next.ended = now;
        if (!Commit(*live, std::move(next))) {
            if (!Read(live->match.id, *live))
                return Refuse(Refused::NotFound, "no current match");
            continue;
        }
        NotifyMove(live->match, player);
        Arm(*live);
    }
    return live->match.Record();
}

Status Matches::Leave(const std::string& userId)
{
    auto* live = CurrentOf(userId);
    if (!live) {
        _world.db.Run("UPDATE users SET game_id = '' WHERE id = ?", userId);
        return Done{};
    }
    auto matchId = live->match.id;
    if (auto gaveUp = GiveUp(userId); !gaveUp)
        return gaveUp.Error();
    _world.db.Run("UPDATE users SET game_id = '' WHERE id = ? AND game_id = ?", userId, matchId);
    if (!_world.db.QueryInt("SELECT 1 FROM users WHERE game_id = ? AND bot = 0", matchId)) {
        _world.scheduler.Cancel(matchId);
        _live.erase(matchId);
    }
    return Done{};
}

Status Matches::Aim(const std::string& userId, float column)
{
    auto* live = CurrentOf(userId);
    if (!live)
        return Refuse(Refused::NotFound, "no current match");
    auto now = _world.clock.Now();
    Settle(*live, now);
    const auto& m = live->match;
    if (m.Over())
        return Refuse(Refused::Conflict, "the match is over");
    const auto* stage = _world.catalogue.FindStage(m.stageId);
    if (!std::isfinite(column) || column < 0 || !stage || column >= static_cast<float>(stage->columns))
        return Refuse(Refused::Invalid, "no such column");
    int player = m.PlayerOf(userId);
    if (m.TurnAt(now) % 2 != player)
        return Refuse(Refused::Conflict, "not your turn");
    auto& aims = live->aims;
    while (!aims.empty() && aims.front() <= now - Clock::Second)
        aims.pop_front();
    // Beyond the rate the aim is dropped quietly: the next one shows where the player looks.
    if (static_cast<int>(aims.size()) >= AimsPerSecond)
        return Done{};
    aims.push_back(now);
    const auto& other = m.players[1 - player];
    if (!_bots.IsBot(other))
        _world.hub.Notify(other, wire::PubSubEventType::CamUpdate, column);
    return Done{};
}

Result<std::int32_t> Matches::SendChat(const std::string& userId, std::int64_t msgType)
{
    auto* live = CurrentOf(userId);
    if (!live)
        return Refuse(Refused::NotFound, "no current match");
    if (msgType < 0 || msgType > MaxChatType)
        return Refuse(Refused::Invalid, "unknown chat message");
    int player = live->match.PlayerOf(userId);
    if (player < 0)
        return Refuse(Refused::NotFound, "no current match");
    auto now = _world.clock.Now();
    auto& sent = live->chats[player];
    while (!sent.empty() && sent.front() <= now - 60 * Clock::Second)
        sent.pop_front();
    auto lastSecond = std::count_if(sent.begin(), sent.end(), [&](std::int64_t t) { return t > now - Clock::Second; });
    if (lastSecond >= ChatsPerSecond || static_cast<int>(sent.size()) >= ChatsPerMinute)
        return Refuse(Refused::TooMany, "too many chat messages");
    sent.push_back(now);
    if (_world.rules.sharedStore) // other nodes add messages too
        live->chatCount = static_cast<std::int32_t>(
            _world.db.QueryInt("SELECT COALESCE(MAX(idx), 0) FROM chat WHERE match_id = ?", live->match.id)
                .value_or(0));
    auto index = live->chatCount + 1;
    _world.db.Run("INSERT INTO chat (match_id, idx, player, msg_type, time) VALUES (?, ?, ?, ?, ?)", live->match.id,
                  index, player, msgType, now);
    live->chatCount = index;
    const auto& other = live->match.players[1 - player];
    if (!_bots.IsBot(other))
        _world.hub.Notify(other, wire::PubSubEventType::Chat);
    return index;
}

Result<wire::ChatResponse> Matches::Chat(const std::string& userId, std::int64_t after)
{
    auto* live = CurrentOf(userId);
    if (!live)
        return Refuse(Refused::NotFound, "no current match");
    int player = live->match.PlayerOf(userId);
    wire::ChatResponse response;
    response.maxIdx = static_cast<std::int32_t>(std::clamp<std::int64_t>(after, INT32_MIN, INT32_MAX));
    auto& query = _world.db.Query(
        "SELECT idx, player, msg_type FROM chat WHERE match_id = ? AND idx > ? AND player <> ? ORDER BY idx");
    query.BindAll(live->match.id, after, player);
    while (query.Step()) {
        response.msgs.push_back({static_cast<std::int32_t>(query.Int(2)), static_cast<std::int32_t>(query.Int(1))});
        response.maxIdx = static_cast<std::int32_t>(query.Int(0));
    }
    return response;
}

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
    _world.scheduler.Set(id, at, [this, id] { Wake(id); });
}

void Matches::Wake(const std::string& matchId)
{
    GameLock lock(_world);
    auto* live = Load(matchId);
    if (!live || live->match.Over())
        return;
    auto now = _world.clock.Now();
    if (Settle(*live, now))
        return;
    const auto& m = live->match;
    int bot = BotPlayer(m);
    auto turn = m.TurnAt(now);
    if (bot < 0 || live->botThinking || turn % 2 != bot || live->botTurn != turn || now < live->botMoveAt)
        return Arm(*live);
    const auto* stage = _world.catalogue.FindStage(m.stageId);
    if (!stage)
        return;
    BotJob job{
        matchId,
        m.players[bot],
        bot,
        m.moveCount,
        *stage,
        m.moves,
        _bots.Strength(_world.catalogue.StageRank(stage->id), static_cast<int>(_world.catalogue.Stages().size())),
        static_cast<std::uint64_t>(_world.random.Between(0, INT64_MAX))};
    live->botThinking = true;
    Arm(*live);
    lock.Unlock();
    _workers.Post([this, job = std::move(job)] { PlayBot(job); });
}

void Matches::PlayBot(const BotJob& job)
{
    int column = Bots::ChooseColumn(job.stage, job.moves, job.player, job.strength, job.seed);
    GameLock lock(_world);
    auto* live = Load(job.matchId);
    if (!live)
        return;
    live->botThinking = false;
    // The record may have changed during the search (a time-out, a give-up): then the move is void.
    if (!live->match.Over() && live->match.moveCount == job.moveCount && column >= 0) {
        if (auto moved = Move(job.botId, column); !moved)
            log::Warn("bot-move-refused", {{"match", job.matchId}, {"reason", moved.Error().message}});
        _world.db.Run("UPDATE users SET lastlogin = ? WHERE id = ?", _world.clock.Now(), job.botId);
    }
    if ((live = Load(job.matchId)))
        Arm(*live);
}

} // namespace quadlo::server::game
