#pragma once
// One waiting queue per stage, the bot fallback, and the meeting point of two friends polling
// for their challenge match. Entries live only while their player keeps polling. Callers hold
// World::lock.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/game/Result.h"

namespace quadlo::server::game {

struct World;
struct Stage;
class Bots;
class Matches;
class Social;

class Matchmaking {
public:
    Matchmaking(World& world, Matches& matches, Bots& bots, Social& social);

    // The user's current match first; otherwise pairs with a waiting player (or a bot after a
    // while) and answers the new match's id, or an empty id while still waiting. NotFound for an
    // unknown stage, ShortOfGold when the user cannot pay the stake.
    Result<std::string> Poll(const std::string& userId, std::int64_t stageId);
    // The match of an open challenge, created once both friends poll for each other.
    Result<std::string> ChallengePoll(const std::string& userId, const std::string& friendId);

    std::size_t Waiting() const;
    // Drops the entries whose polls stopped.
    void Sweep();

private:
    struct Entry {
        std::string userId;
        std::int64_t since = 0;
        std::int64_t lastPoll = 0;
    };
    struct ChallengeEntry {
        std::string friendId;
        std::int64_t since = 0;
        std::int64_t lastPoll = 0;
    };

    void Leave(const std::string& userId);
    // With a store other nodes share, the waiting players are rows of `waiting`, and a pairing
    // belongs to the node that takes both rows out.
    Result<std::string> PollShared(const std::string& userId, const Stage& stage);
    Result<std::string> ChallengePollShared(const std::string& userId, const std::string& friendId, const Stage& stage);
    // Takes the waiting rows of both players (one when `first` == `second`) out in one
    // transaction; false, taking none, when either is gone.
    bool Claim(const std::string& first, const std::string& second, std::int64_t stage, const std::string& firstFriend,
               const std::string& secondFriend);
    bool CanPay(const std::string& userId, std::int64_t fee);

    World& _world;
    Matches& _matches;
    Bots& _bots;
    Social& _social;
    std::map<std::int64_t, std::vector<Entry>> _queues; // by stage, oldest first
    std::unordered_map<std::string, std::int64_t> _stageOf;
    std::unordered_map<std::string, ChallengeEntry> _challengers;
};

} // namespace quadlo::server::game
