#pragma once

// Match play against the real quadlo-server on loopback: one device wired like the application
// (REST clients, push channel, login) runs the real match controllers; the other side is a
// player speaking the protocol directly, as a second device would. The server's clock is a
// test clock that moves together with the device's wall clock and frame clock.

#include "match/MatchMaking.h"
#include "tests/backend/ServerFixture.h"
#include "tests/match/SyncFixture.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace quadlo::match::testing {

using backend::testing::Device;
using backend::testing::Player;
using backend::testing::ServerProcess;

// A fresh server for one test: moves of player B answered by hand, bots only when asked for.
ServerProcess::Options ServerOptions(double botAfterSeconds = 1000);

struct OnlineServices {
    OnlineServices(ServerProcess& server, const std::filesystem::path& folder) : server(server), device(server, folder)
    {}

    ServerProcess& server;
    Device device;
    WallClock wallClock{WallClock::DrivenAt{0}};
};

// The application's side of a match on one device, logged in, its wall clock on the server's.
struct OnlineApp : OnlineServices, AppParts {
    // `folder`: the device folder of an earlier run (a restart); empty: a new device.
    explicit OnlineApp(ServerProcess& server, const std::filesystem::path& folder = {});

    // Moves the frame clock, the wall clock and the server's clock on together, then runs a frame.
    void Pass(double seconds) override;
    // Runs frames without moving the clocks (ticking `scene` if given) until `done` holds;
    // false after Device::NetworkDeadlineSeconds of waiting for the network.
    bool Until(const std::function<bool()>& done, SyncScene* scene = nullptr);

    std::string Id() const { return core::LocalStoreController::UniqueUserId(); }
    // The server's record of this device's match, read directly.
    wire::GameInfo ServerRecord() const;

    MatchMaking matching{device.api,  device.friends,    device.bus,  device.tasks, device.loop.GetTime(),
                         matchMaking, matchMakingResult, otherProfile};
};

// The opponent: a registered player that plays by raw requests.
struct Opponent {
    Opponent(ServerProcess& server, const std::string& nick);

    // One matchmaking request on `stage`; the game id when matched.
    std::string Poll(int stage = 0);
    wire::GameInfo Game() const;
    // The move's HTTP status.
    int Move(int column) const;
    int GiveUp() const;

    ServerProcess& server;
    Player player;
};

// Both sides matched on stage 0, the device as player A (it asked first), its match scene
// started and the warm-up over.
struct OnlineMatch {
    OnlineMatch();

    // Frames until the device's record has `moves` moves.
    bool UntilMoves(std::size_t moves);
    // The device drops a cube and the rival answers: a match given up after that is won or lost,
    // where one given up before both moved is called off.
    bool MoveEach();

    ServerProcess server{ServerOptions()};
    OnlineApp app{server};
    Opponent rival{server, "Rival"};
    std::string gameId;
    std::unique_ptr<SyncScene> scene;
};

} // namespace quadlo::match::testing
