/*
 * Brings a device and an opponent to the point where a match against the real server can be
 * tested. OnlineApp logs the device in, waits for the push channel and sets its wall clock to the
 * server's time; Opponent sends raw requests for the other side. OnlineMatch uses both to go
 * through matchmaking and start the scene. Pass moves the clocks, while Until runs frames without
 * moving them, so a test decides whether time or the network brings an event about. Setup steps
 * that fail throw, since a constructor has no result to check.
 */
#include "tests/match/OnlineMatchFixture.h"

#include "protocol/Codec.h"
#include "protocol/ServerTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace quadlo::match::testing {

// std::to_string writes six decimals, so the default of 1000 reaches the server as "1000.000000".
ServerProcess::Options ServerOptions(double botAfterSeconds)
{
    ServerProcess::Options options;
    options.args = {"--warm-up", "1", "--bot-after", std::to_string(botAfterSeconds)};
    return options;
}

// AppParts takes parts of the device and the wall clock, so OnlineServices has to be the first
// base: bases are built in the order they are declared.
OnlineApp::OnlineApp(ServerProcess& server, const std::filesystem::path& folder)
    : OnlineServices(server, folder), AppParts(device.api, device.bus, device.loop.GetTime(), device.tasks, wallClock)
{
    if (!device.LogIn())
        throw std::runtime_error("the device could not log in");
    // Pushes reach the match controllers only through an open channel.
    if (!device.RunUntil([this] { return device.pubSub.State() == backend::PubSubState::Opened; }))
        throw std::runtime_error("the push channel did not open");
    // The wall clock starts at 0 and is set from the server here; from then on Pass keeps the two
    // in step.
    auto now = wire::DecodeServerTime(server.Http("GET", "/time").body);
    if (!now.error.empty())
        throw std::runtime_error("no server time: " + now.error);
    wallClock.Set(now.value);
    device.Frame(0.1);
}

void OnlineApp::Pass(double seconds)
{
    if (seconds > 0) {
        // Server and wall clock move by the same whole number of milliseconds, so rounding cannot
        // pull them apart: 1.2346 seconds moves both by 1.235. Both are moved before the frame
        // runs, so requests sent in it meet the new time.
        const auto ms = static_cast<long long>(std::llround(seconds * 1000));
        server.Advance(std::chrono::milliseconds(ms));
        wallClock.Advance(static_cast<double>(ms) / 1000);
    }
    device.Frame(seconds);
}

bool OnlineApp::Until(const std::function<bool()>& done, SyncScene* scene)
{
    return device.RunUntil([&] {
        // The scene is ticked before the condition is tested, so done sees what this frame
        // changed.
        if (scene)
            scene->Frame(0);
        return done();
    });
}

wire::GameInfo OnlineApp::ServerRecord() const
{
    auto answer = server.Http("GET", "/user/" + Id() + "/game", "", core::LocalStoreController::SessionToken());
    auto record = wire::Decode<wire::GameInfo>(answer.body);
    if (answer.status != 200 || !record.error.empty())
        throw std::runtime_error("no game record: " + answer.body);
    return record.value;
}

Opponent::Opponent(ServerProcess& server, const std::string& nick)
    : server(server), player(backend::testing::RegisterPlayer(server, nick))
{}

// An empty id means no match yet, which is a normal answer; a bad status or an unreadable body
// throws.
std::string Opponent::Poll(int stage)
{
    auto answer = player.Get(server, "/match/" + std::to_string(stage) + "?d=0");
    auto response = wire::Decode<wire::MatchingResponse>(answer.body);
    if (answer.status != 200 || !response.error.empty())
        throw std::runtime_error("matchmaking failed: " + answer.body);
    return response.value.gameid;
}

wire::GameInfo Opponent::Game() const
{
    auto answer = player.Get(server, "/game");
    auto record = wire::Decode<wire::GameInfo>(answer.body);
    if (answer.status != 200 || !record.error.empty())
        throw std::runtime_error("no game record: " + answer.body);
    return record.value;
}

// The status is returned rather than checked, so a test can also expect a refusal.
int Opponent::Move(int column) const
{
    return player.Get(server, "/game/move?v=" + std::to_string(column)).status;
}

int Opponent::GiveUp() const
{
    return player.Get(server, "/game/giveup").status;
}

OnlineMatch::OnlineMatch()
{
    app.matching.StartMatching();
    // The device's first request has to be answered before the rival asks, or the device would not
    // surely be the one who waited longer and so player A.
    if (!app.Until([&] { return app.device.api.LastError() > 0 || app.matching.IsPolling(); }))
        throw std::runtime_error("no first matchmaking answer");
    gameId = rival.Poll();
    if (gameId.empty())
        throw std::runtime_error("the opponent was not matched");
    // The small extra puts the clock just past the interval, so the device's second request is due
    // and finds the match.
    app.Pass(MatchMaking::PollIntervalSeconds + 0.01);
    if (!app.Until([&] { return app.otherProfileModel.Nick == "Rival"; }))
        throw std::runtime_error("the device did not find the match");
    app.matching.EndMatchMaking();

    scene = std::make_unique<SyncScene>(app);
    scene->stageInfo.Columns = 7; // stage 0
    scene->stageInfo.Height = 6;
    // The scene is passed along because its own frames fetch the record.
    if (!app.Until([&] { return scene->serverGame.GameInfo.gameid == gameId; }, scene.get()))
        throw std::runtime_error("the match scene did not fetch the record");
    scene->Frame(1.5); // past the warm-up
}

bool OnlineMatch::UntilMoves(std::size_t moves)
{
    // At least, not exactly: two moves may arrive in one fetch.
    return app.Until([&] { return scene->serverGame.GameInfo.moves.size() >= moves; }, scene.get());
}

bool OnlineMatch::MoveEach()
{
    // Expects the device to be on turn. The steps are chained with && because the rival may move
    // only once the device's move is known: from 0 moves it waits for 1, lets the rival play
    // column 1, then waits for 2.
    const auto known = scene->serverGame.GameInfo.moves.size();
    scene->Drop(0);
    return UntilMoves(known + 1) && rival.Move(1) == 200 && UntilMoves(known + 2);
}

} // namespace quadlo::match::testing
