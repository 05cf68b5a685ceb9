#pragma once
// The matches, with the server as the authority: creation with the stakes, moves checked with
// the rules library, time-outs computed from the record, give-up, leave, chat, aim relay and the
// bots' turns. Each match has a lock of its own, held for a whole change of it; World::lock (the
// writer) is taken only around the change's transaction and its notices, so two matches wait for
// each other only while one's transaction is written. Callers of Create, Restore and Adopt hold
// World::lock; every other entry takes its locks itself and is called without any (World.h gives
// the order).

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "protocol/Game.h"
#include "rules/Board.h"
#include "server/game/Catalogue.h"
#include "server/game/Match.h"
#include "server/game/Result.h"

namespace quadlo::server::store {
class Database;
class Readers;
} // namespace quadlo::server::store

namespace quadlo::server::game {

struct World;
class Bots;
class Workers;

class Matches {
public:
    // Bots search on `workers`, without the game lock; records are read on `readers`.
    Matches(World& world, Bots& bots, Workers& workers, store::Readers& readers);

    // Loads the running matches and arms their timers (at start, before serving).
    void Restore();

    // Creates the match of `a` (player A) and `b` on a stage and takes the fee from both, in one
    // transaction; `inTransaction` adds the caller's own changes to it. ShortOfGold when one cannot pay.
    Result<std::string> Create(const std::string& a, const std::string& b, const Stage& stage, bool challenge,
                               const std::function<void(const std::string& matchId)>& inTransaction = {});

    // The user's current match (finished or not) until the user leaves it; NotFound without one.
    Result<wire::GameInfo> Current(const std::string& userId);
    // The same on a read-only connection, without World::lock (inside the caller's Snapshot); none
    // when a time-out is due, which Current decides under the lock.
    std::optional<Result<wire::GameInfo>> Current(store::Database& reader, const std::string& userId);
    // Conflict unless it is the sender's turn, the column has room and the match is not over.
    Result<wire::GameInfo> Move(const std::string& userId, std::int64_t column);
    // Ends a running match as a loss of the user; a finished one is answered as it is.
    Result<wire::GameInfo> GiveUp(const std::string& userId);
    // Success for a finished match and when there is none; a running one is given up first.
    Status Leave(const std::string& userId);
    // Relays the aimed column to the opponent; only from the player at turn, at most 4 a second.
    Status Aim(const std::string& userId, float column);

    // Stores and relays a message; at most 4 a second and 30 a minute from each player (TooMany beyond).
    Result<std::int32_t> SendChat(const std::string& userId, std::int64_t msgType);
    // The opponent's messages with an index above `after`.
    Result<wire::ChatResponse> Chat(const std::string& userId, std::int64_t after);

    std::size_t Running() const;

    // With a store other nodes share: takes up the running matches this node does not hold yet
    // (those of a node that stopped), so their time-outs and bots' turns go on, and forgets the
    // finished ones. Every node arms every running match; a commit only over the record it was
    // decided on lets exactly one of them decide each time-out and each move.
    void Adopt();

    // Scheduler entry: decides time-outs and plays the bots' turns.
    void Wake(const std::string& matchId);

private:
    struct Live {
        // Held for every read and change of the fields below.
        std::mutex lock;
        // Dropped from the map while a request waited for the lock: look the match up again.
        std::atomic<bool> gone{false};
        // Copies for the map's walks, which take no match's lock.
        std::atomic<bool> over{false};
        std::atomic<std::int64_t> ended{0};
        Match match;
        // The field after match.moves, kept with the match from its first move on; none until
        // then (and after a failed commit, until rebuilt from the moves).
        std::optional<rules::Board> board;
        std::int64_t storedMoves = 0;
        std::int32_t chatCount = 0;
        std::deque<std::int64_t> aims; // times of the last relayed aims
        std::array<std::deque<std::int64_t>, 2> chats; // times of each player's last messages
        std::int64_t botTurn = -1; // the turn the bot's planned move is for
        std::int64_t botMoveAt = 0;
        bool botThinking = false;
    };

    struct BotJob {
        std::string matchId;
        std::string botId;
        int player = 0;
        std::int64_t moveCount = 0;
        Stage stage;
        std::vector<MatchMove> moves;
        int strength = 0;
        std::uint64_t seed = 0;
    };

    // A match with its lock held; empty when there is no such match.
    struct Held {
        std::shared_ptr<Live> live;
        std::unique_lock<std::mutex> lock;
        explicit operator bool() const { return live != nullptr; }
        Live* operator->() const { return live.get(); }
        Live& operator*() const { return *live; }
    };

    // The match, read from the store into the map when not held yet, and locked.
    Held Hold(const std::string& matchId);
    // The live copy in the map, read from `db` when not held yet; not locked.
    std::shared_ptr<Live> Load(store::Database& db, const std::string& matchId);
    std::shared_ptr<Live> Find(const std::string& matchId);
    // Forgets the match (under its lock).
    void Drop(Live& live);
    // Reads the match's record into `live`, keeping what is not stored (timers' plans, limits).
    bool Read(store::Database& db, const std::string& matchId, Live& live);
    // Reads the record again on this thread's reader (after the record changed elsewhere).
    bool Reread(Live& live);
    // True when the stored record moved past the live copy (another node changed it).
    bool Changed(store::Database& db, const Live& live);
    void Mirror(Live& live);
    Result<wire::GameInfo> MoveHeld(Live& live, const std::string& userId, std::int64_t column);
    Result<wire::GameInfo> GiveUpHeld(Live& live, const std::string& userId);
    // The live field of the match, built from its moves when not yet kept; none for a damaged record.
    rules::Board* BoardOf(Live& live, const Stage& stage);
    Held CurrentOf(const std::string& userId);
    // Applies a time-out loss once it is decided; true when the match ended now.
    bool Settle(Live& live, std::int64_t now);
    // Writes `next` (and its new moves), ending it when it is over; then makes it the live copy.
    // False, writing nothing, when the stored record is no longer the live copy's. Under the
    // match's lock and World::lock.
    bool Commit(Live& live, Match next);
    void Finish(const Match& match);
    void Arm(Live& live);
    int BotPlayer(const Match& match) const;
    void NotifyMove(const Match& match, int mover);
    void PlayBot(const BotJob& job);
    // After the database failed the bot's move: thinks again a second later, within the turn.
    void RetryBot(const std::string& matchId);

    World& _world;
    Bots& _bots;
    Workers& _workers;
    store::Readers& _readers;
    // Last in the lock order: held only to find, add or drop an entry.
    mutable std::mutex _liveLock;
    std::unordered_map<std::string, std::shared_ptr<Live>> _live;
};

} // namespace quadlo::server::game
