#pragma once
// Records of a match as the server keeps it, and of matchmaking and in-match chat.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/Codec.h"

namespace quadlo::wire {

struct PlayerInGame {
    std::string id{}; // user id
    std::int32_t time = 0; // time for one move, in milliseconds
    std::int32_t cubeid = 0; // cube skin

    bool operator==(const PlayerInGame&) const = default;
};

struct GameMove {
    std::int32_t p = 0; // player who made the move: 0 = A, 1 = B
    std::int32_t c = 0; // column

    bool operator==(const GameMove&) const = default;
};

struct Point {
    std::int32_t x = 0; // column
    std::int32_t y = 0; // height from the bottom

    bool operator==(const Point&) const = default;
};

// A winning line: `length` cells from `origin` in `direction` (0 up, 1 horizontal, 2 diagonal up, 3 diagonal down).
struct Combo {
    Point origin{};
    std::int32_t length = 0;
    std::int32_t direction = 0;

    bool operator==(const Combo&) const = default;
};

struct GameOverInfo {
    std::int32_t winner = 0; // player 0 or 1; meaningful only when over and not draw
    bool over = false;
    bool full = false; // no free place left
    bool draw = false;
    Combo combo{}; // empty after a give-up or a time-out

    bool operator==(const GameOverInfo&) const = default;
};

// The server's record of a match. Times are nanoseconds of the server clock.
//
// A turn that runs out passes to the other player without a move, so `moveCount` counts
// turns, not moves: it is the number of turns completed up to and including the last move
// (the moves plus the turns that ran out before it). The player at turn is
// (moveCount + turns run out since moveTime, or since startTime before the first move) % 2,
// and each entry of `moves` names its player, so two entries of one player in a row are
// normal after a time-out.
struct GameInfo {
    std::string gameid{}; // empty when the user has no current match
    PlayerInGame player_a{};
    PlayerInGame player_b{};
    GameOverInfo gameover{};
    std::int32_t moveCount = 0;
    std::int64_t moveTime = 0; // server clock of the last move; 0 before the first
    std::int64_t startTime = 0; // server clock at which the first turn begins
    std::int32_t stageId = 0;
    std::vector<GameMove> moves{}; // in play order
    std::int64_t fee = 0; // gold stake of each player

    // True when `other` shows a change the match controllers must act on: another match or
    // players, the game ending, or other moves. Times, fee and skins are deliberately ignored.
    bool Diff(const GameInfo& other) const;

    bool operator==(const GameInfo&) const = default;
};

struct MatchingResponse {
    std::string gameid{}; // empty while no match was found yet

    bool operator==(const MatchingResponse&) const = default;
};

struct ChatMessage {
    std::int32_t msgType = 0; // quick-chat message or emoji number
    std::int32_t p = 0; // sender's player index

    bool operator==(const ChatMessage&) const = default;
};

struct ChatResponse {
    std::vector<ChatMessage> msgs{};
    std::int32_t maxIdx = 0; // index of the newest message returned

    bool operator==(const ChatResponse&) const = default;
};

struct ChatSendResponse {
    std::int32_t MsgIndex = 0; // the only key with a capital letter; peers rely on it

    bool operator==(const ChatSendResponse&) const = default;
};

template <class V>
void Fields(V& v, PlayerInGame& r)
{
    v("id", r.id);
    v("time", r.time);
    v("cubeid", r.cubeid);
}

template <class V>
void Fields(V& v, GameMove& r)
{
    v("p", r.p);
    v("c", r.c);
}

template <class V>
void Fields(V& v, Point& r)
{
    v("x", r.x);
    v("y", r.y);
}

template <class V>
void Fields(V& v, Combo& r)
{
    v("origin", r.origin);
    v("length", r.length);
    v("direction", r.direction);
}

template <class V>
void Fields(V& v, GameOverInfo& r)
{
    v("winner", r.winner);
    v("over", r.over);
    v("full", r.full);
    v("draw", r.draw);
    v("combo", r.combo);
}

template <class V>
void Fields(V& v, GameInfo& r)
{
    v("gameid", r.gameid);
    v("player_a", r.player_a);
    v("player_b", r.player_b);
    v("gameover", r.gameover);
    v("moveCount", r.moveCount);
    v("moveTime", r.moveTime);
    v("startTime", r.startTime);
    v("stageId", r.stageId);
    v("moves", r.moves);
    v("fee", r.fee);
}

template <class V>
void Fields(V& v, MatchingResponse& r)
{
    v("gameid", r.gameid);
}

template <class V>
void Fields(V& v, ChatMessage& r)
{
    v("msgType", r.msgType);
    v("p", r.p);
}

template <class V>
void Fields(V& v, ChatResponse& r)
{
    v("msgs", r.msgs);
    v("maxIdx", r.maxIdx);
}

template <class V>
void Fields(V& v, ChatSendResponse& r)
{
    v("MsgIndex", r.MsgIndex);
}

} // namespace quadlo::wire
