#pragma once

// Passive application-wide models of the account: copies of what the server last said,
// filled by the backend controllers (which announce each change), read by the screens.

#include "protocol/Account.h"
#include "protocol/Friends.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quadlo::backend::model {

// The facts a profile screen shows, for the own player and for others.
struct IProfile {
    virtual ~IProfile() = default;

    std::string UserID;
    std::int32_t Level = 0;
    std::string Nick;
    std::string Country;
    std::int32_t GoldWon = 0;
    std::int32_t GamesPlayed = 0;
    std::int32_t GamesWon = 0;
    std::int32_t WinStreak = 0;
    std::int32_t CubesPlaced = 0;
    std::int64_t LastLogin = 0; // server clock, nanoseconds
    float AvgTimePerMove = 0; // seconds
    float AvgCubesPerWin = 0;
};

// The own player. UserID holds the display form ("abc-def-ghi"); requests use the stored id.
struct Profile final : IProfile {
    wire::Profile ApiData; // the last own-account record
    bool IsInGame = false; // the account has a running match
};

// The other player fetched last. Level is not part of that answer and stays 0.
struct OtherProfile final : IProfile {};

struct Resources {
    std::int64_t Gold = 0;
    std::int64_t LastFreeClaimTime = 0; // server clock, nanoseconds
};

// User ids of the friends, from the own account record.
struct FriendIds {
    std::set<std::string> Entries;

    std::int32_t Count() const { return static_cast<std::int32_t>(Entries.size()); }
};

// The friend list as last fetched; none before the first answer.
struct FriendList {
    std::optional<std::vector<wire::FriendEntry>> Entries;
};

// The last search result; none after a failed search.
struct FriendsSearchResult {
    std::optional<std::vector<wire::FriendEntry>> Entries;
};

// The cube skins the player owns and the one shown in matches. Until the first own profile
// arrives the player owns skin 1 and shows skin 0.
struct Cubes {
    std::vector<int> CubeInventory{1};
    int CurrentCube = 0;
};

// Friends with a challenge in progress.
struct FriendConnections {
    std::set<std::string> OpenChallenges;
};

} // namespace quadlo::backend::model
