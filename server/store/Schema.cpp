/*
 * Holds the SQL that builds the database and applies whatever part of it a given database still
 * lacks. The scripts sit in an array where an index is the version a script starts from, and a
 * one-row table in the database records how many have been applied. Migrate loops over write
 * transactions: read the version, run the script at that index, store the next number, commit,
 * until the version equals the size of the array. On PostgreSQL an advisory lock is held around
 * the whole loop.
 */
#include "server/store/Schema.h"

#include <array>
#include <cstdint>
#include <string>

#include "server/store/Database.h"

namespace quadlo::server::store {

namespace {

// Each entry moves the schema one version up; never edit a released step, append a new one.
constexpr std::array<const char*, 3> Steps = {
    R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  secret_hash BLOB NOT NULL UNIQUE,
  nick TEXT NOT NULL,
  nick_key TEXT NOT NULL,
  country TEXT NOT NULL DEFAULT '',
  bot INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL,
  lastlogin INTEGER NOT NULL,
  focus INTEGER NOT NULL DEFAULT 0,
  gold INTEGER NOT NULL CHECK (gold >= 0),
  lastfreetime INTEGER NOT NULL DEFAULT 0,
  cubeid INTEGER NOT NULL DEFAULT 0,
  xp INTEGER NOT NULL DEFAULT 0,
  level INTEGER NOT NULL DEFAULT 1,
  games INTEGER NOT NULL DEFAULT 0,
  games_won INTEGER NOT NULL DEFAULT 0,
  last_won INTEGER NOT NULL DEFAULT 0,
  streak INTEGER NOT NULL DEFAULT 0,
  cubes_placed INTEGER NOT NULL DEFAULT 0,
  gold_won INTEGER NOT NULL DEFAULT 0,
  move_seconds REAL NOT NULL DEFAULT 0,
  moves_timed INTEGER NOT NULL DEFAULT 0,
  won_cubes INTEGER NOT NULL DEFAULT 0,
  game_id TEXT NOT NULL DEFAULT '',
  gamecenter_id TEXT NOT NULL DEFAULT '',
  google_id TEXT NOT NULL DEFAULT '',
  push_id TEXT NOT NULL DEFAULT '',
  push_platform TEXT NOT NULL DEFAULT ''
);
CREATE INDEX users_nick ON users (nick_key);
CREATE INDEX users_bot ON users (bot) WHERE bot = 1;

CREATE TABLE cubes_owned (
  user_id TEXT NOT NULL REFERENCES users (id),
  cube INTEGER NOT NULL,
  PRIMARY KEY (user_id, cube)
) WITHOUT ROWID;

CREATE TABLE sessions (
  token_hash BLOB PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users (id),
  build INTEGER NOT NULL,
  created INTEGER NOT NULL,
  last_used INTEGER NOT NULL
);
CREATE INDEX sessions_last_used ON sessions (last_used);

CREATE TABLE ledger (
  id INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users (id),
  delta INTEGER NOT NULL,
  balance INTEGER NOT NULL CHECK (balance >= 0),
  reason TEXT NOT NULL,
  ref TEXT NOT NULL DEFAULT '',
  time INTEGER NOT NULL
);
CREATE INDEX ledger_user ON ledger (user_id, id);

CREATE TABLE purchases (
  tid TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users (id),
  pack TEXT NOT NULL,
  gold INTEGER NOT NULL,
  platform TEXT NOT NULL,
  store_id TEXT NOT NULL,
  time INTEGER NOT NULL
);

CREATE TABLE ad_rewards (
  id INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users (id),
  name TEXT NOT NULL,
  amount INTEGER NOT NULL,
  match_id TEXT NOT NULL DEFAULT '',
  time INTEGER NOT NULL
);
CREATE INDEX ad_rewards_user ON ad_rewards (user_id, time);
CREATE UNIQUE INDEX ad_rewards_match ON ad_rewards (user_id, match_id) WHERE match_id <> '';

CREATE TABLE matches (
  id TEXT PRIMARY KEY,
  stage INTEGER NOT NULL,
  player_a TEXT NOT NULL REFERENCES users (id),
  player_b TEXT NOT NULL REFERENCES users (id),
  move_ms INTEGER NOT NULL,
  cube_a INTEGER NOT NULL,
  cube_b INTEGER NOT NULL,
  fee INTEGER NOT NULL,
  challenge INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL,
  start_time INTEGER NOT NULL,
  move_time INTEGER NOT NULL DEFAULT 0,
  move_count INTEGER NOT NULL DEFAULT 0,
  timeouts_a INTEGER NOT NULL DEFAULT 0,
  timeouts_b INTEGER NOT NULL DEFAULT 0,
  over INTEGER NOT NULL DEFAULT 0,
  winner INTEGER NOT NULL DEFAULT 0,
  full INTEGER NOT NULL DEFAULT 0,
  draw INTEGER NOT NULL DEFAULT 0,
  combo_x INTEGER NOT NULL DEFAULT 0,
  combo_y INTEGER NOT NULL DEFAULT 0,
  combo_length INTEGER NOT NULL DEFAULT 0,
  combo_direction INTEGER NOT NULL DEFAULT 0,
  ended INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX matches_running ON matches (over) WHERE over = 0;
CREATE INDEX matches_pair ON matches (player_a, player_b);

CREATE TABLE moves (
  match_id TEXT NOT NULL REFERENCES matches (id),
  idx INTEGER NOT NULL,
  player INTEGER NOT NULL,
  col INTEGER NOT NULL,
  turn INTEGER NOT NULL,
  time INTEGER NOT NULL,
  PRIMARY KEY (match_id, idx)
) WITHOUT ROWID;

CREATE TABLE chat (
  match_id TEXT NOT NULL REFERENCES matches (id),
  idx INTEGER NOT NULL,
  player INTEGER NOT NULL,
  msg_type INTEGER NOT NULL,
  time INTEGER NOT NULL,
  PRIMARY KEY (match_id, idx)
) WITHOUT ROWID;

CREATE TABLE friends (
  user_id TEXT NOT NULL REFERENCES users (id),
  friend_id TEXT NOT NULL REFERENCES users (id),
  since INTEGER NOT NULL,
  PRIMARY KEY (user_id, friend_id)
) WITHOUT ROWID;

CREATE TABLE challenges (
  id1 TEXT NOT NULL REFERENCES users (id),
  id2 TEXT NOT NULL REFERENCES users (id),
  initiator TEXT NOT NULL,
  stage INTEGER NOT NULL,
  match_id TEXT NOT NULL DEFAULT '',
  active INTEGER NOT NULL,
  waiting_on TEXT NOT NULL,
  last_update INTEGER NOT NULL,
  PRIMARY KEY (id1, id2),
  CHECK (id1 < id2)
) WITHOUT ROWID;

CREATE TABLE logs (
  id INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL DEFAULT '',
  time INTEGER NOT NULL,
  msg TEXT NOT NULL,
  vars TEXT NOT NULL
);
CREATE INDEX logs_user ON logs (user_id, time);
)sql",
    // Who waits for a match, when several nodes share the database: `stage` for a stage's queue,
    // or `friend_id` for a challenge's meeting point.
    R"sql(
CREATE TABLE waiting (
  user_id TEXT PRIMARY KEY REFERENCES users (id),
  stage INTEGER NOT NULL,
  friend_id TEXT NOT NULL DEFAULT '',
  since INTEGER NOT NULL,
  last_poll INTEGER NOT NULL
);
CREATE INDEX waiting_stage ON waiting (stage, since);
)sql",
    // A player's matches are looked up by either seat (the reward for the last one, say):
    // without this, every such lookup read the whole history of matches.
    R"sql(
CREATE INDEX matches_player_b ON matches (player_b);
)sql",
};

// Any number, the same for every node.
constexpr std::int64_t MigrationLockKey = 0x5155414430;

// Returns the stored version, first creating the table and its row where they are missing, so an
// empty database reports 0. Since it may write, it belongs inside a write transaction, as in
// Migrate: otherwise two servers could both find no row and both insert one.
int CurrentVersion(Database& db)
{
    db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    auto version = db.QueryInt("SELECT version FROM schema_version");
    // This tests for a missing row, not for the number 0, which is a valid stored version. The row
    // has to be inserted here because Migrate only updates it: an UPDATE without a row changes
    // nothing, and the next pass would read 0 again and fail creating tables that exist.
    if (!version) {
        db.Exec("INSERT INTO schema_version (version) VALUES (0)");
        return 0;
    }
    return static_cast<int>(*version);
}

} // namespace

int LatestSchemaVersion()
{
    // The version is the number of steps applied, so three steps give 3, and appending a step
    // raises it without another edit.
    return static_cast<int>(Steps.size());
}

// A database at version 1 takes three passes: the first runs Steps[1] and stores 2, the second
// runs Steps[2] and stores 3, the third finds 3 and returns. If a pass throws, the steps committed
// by earlier passes stay, and the next start goes on from there.
void Migrate(Database& db)
{
    // Nodes starting together on one PostgreSQL database migrate one after the other.
    struct MigrationLock {
        Database& db;
        // False on SQLite, which has no advisory locks; there the version read inside the write
        // transaction is enough to keep two servers apart.
        bool held;
        explicit MigrationLock(Database& d) : db(d), held(d.Which() == Database::Kind::Postgres)
        {
            // Waits until no other session holds the key. The lock belongs to the session and not
            // to a transaction, so it outlasts the commits in the loop below. The function returns
            // void, so it is wrapped in a subquery to give QueryInt a number to read.
            if (held)
                db.QueryInt("SELECT 1 FROM (SELECT pg_advisory_lock(?)) locked", MigrationLockKey);
        }
        // Runs on return and on a throw alike, and after the loop's Transaction is gone, because
        // the lock was declared before it.
        ~MigrationLock()
        {
            // An exception leaving a destructor would end the process, and this one may run while
            // another exception is already unwinding.
            try {
                if (held)
                    db.QueryInt("SELECT 1 FROM (SELECT pg_advisory_unlock(?)) unlocked", MigrationLockKey);
            } catch (...) {
                // The lock ends with the connection anyway.
            }
        }
    } lock(db);
    // Each step reads the version in its own write transaction, so that a server starting
    // beside another never runs a step the other has just run.
    for (;;) {
        // Declared inside the loop, so one pass's transaction is over before the next begins and
        // the version is read afresh.
        Transaction transaction(db);
        int version = CurrentVersion(db);
        // Must come before the array is indexed: with three steps, a stored 4 would read past the
        // end of Steps.
        if (version > LatestSchemaVersion())
            throw Error("database " + db.Path() + " has schema version " + std::to_string(version) +
                        ", newer than this server's " + std::to_string(LatestSchemaVersion()));
        // Nothing is left to run, and the commit merely closes the transaction opened for reading
        // the version.
        if (version == LatestSchemaVersion()) {
            transaction.Commit();
            return;
        }
        // The index is the version being left: 0 runs the script that creates the first tables,
        // and 2 runs the last one. The two checks above keep the version below the size of the
        // array.
        db.Exec(Steps[version]);
        // Shares the transaction with the step, so the new layout and its number are kept together
        // or not at all. Stored separately, a crash in between would make the next start run the
        // same step twice.
        db.Run("UPDATE schema_version SET version = ?", version + 1);
        transaction.Commit();
    }
}

} // namespace quadlo::server::store
