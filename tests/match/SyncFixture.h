#pragma once

// A match scene's controllers wired together as the match installer wires them, with a server
// client whose answers the test gives by hand, a driven frame clock and wall clock, and the
// real rules library.

#include "backend/IBackendApi.h"
#include "backend/IFriendsApi.h"
#include "backend/Models.h"
#include "backend/OtherProfile.h"
#include "core/FrameTaskRunner.h"
#include "core/LocalStoreController.h"
#include "core/Models.h"
#include "core/Signals.h"
#include "engine/TaskScheduler.h"
#include "engine/Time.h"
#include "match/DropController.h"
#include "match/GameOverController.h"
#include "match/GameState.h"
#include "match/IBoardView.h"
#include "match/ISelectionMarkers.h"
#include "match/Logic.h"
#include "match/Models.h"
#include "match/NoRestriction.h"
#include "match/NoTutorialController.h"
#include "match/RandomController.h"
#include "match/SelectionController.h"
#include "match/SpectatorMode.h"
#include "match/TurnController.h"
#include "match/WallClock.h"
#include "platform/RulesLibrary.h"
#include "tests/core/StoreFixture.h"
#include "view/MockHapticEffects.h"
#include "view/MockSoundEffects.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::match::testing {

// The requests of one operation in the order they were sent, each with the promise the caller
// holds; the test settles them.
template <class T>
struct Requests {
    struct Request {
        std::string user;
        std::string text;  // an id argument
        double a = 0;      // numeric arguments
        double b = 0;
        core::Promise<T> promise;
    };

    core::Promise<T> Send(std::string_view user, std::string text = {}, double a = 0, double b = 0)
    {
        sent.push_back({std::string(user), std::move(text), a, b, {}});
        return sent.back().promise;
    }
    std::size_t Count() const { return sent.size(); }
    Request& operator[](std::size_t i) { return sent.at(i); }
    Request& Last()
    {
        if (sent.empty())
            throw std::logic_error("no request was sent");
        return sent.back();
    }
    std::size_t PendingCount() const
    {
        std::size_t n = 0;
        for (const auto& r : sent)
            n += r.promise.IsPending();
        return n;
    }

    std::vector<Request> sent;
};

inline core::Error Unreachable()
{
    return {"connection refused", 0, ""};
}

// The server client, answering by hand the requests of match play and matchmaking; the other
// operations are not used by them and fail.
class MockBackendApi final : public backend::IBackendApi {
public:
    Requests<wire::MatchingResponse> match;
    Requests<wire::GameInfo> getGame;
    Requests<wire::GameInfo> move;
    Requests<void> leave;
    Requests<wire::GameInfo> giveup;
    Requests<void> cameraAngle;
    Requests<wire::UserInfo> otherProfile;

    double LastError() const override { return 0; }
    void SetLastError(double) override {}
    void SetSessionToken(std::string_view) override {}
    bool IsLoggedIn() const override { return true; }

    core::Promise<wire::Resources> GoldPurchased(std::string_view, const wire::PurchasedRequest&) override
    {
        return Unused<wire::Resources>();
    }
    core::Promise<wire::Profile> ClaimFreeGold(std::string_view) override { return Unused<wire::Profile>(); }
    core::Promise<wire::Profile> ClaimAdReward(std::string_view, const wire::AdRewardRequest&) override
    {
        return Unused<wire::Profile>();
    }
    core::Promise<wire::Profile> GetProfile(std::string_view) override { return Unused<wire::Profile>(); }
    core::Promise<wire::UserInfo> GetOtherProfile(std::string_view userId, std::string_view otherId) override
    {
        return otherProfile.Send(userId, std::string(otherId));
    }
    core::Promise<void> UserLogging(std::string_view, const std::vector<wire::LogMsg>&) override
    {
        return Unused<void>();
    }
    core::Promise<void> PublicLogging(const std::vector<wire::LogMsg>&) override { return Unused<void>(); }
    core::Promise<void> Focus(std::string_view, int) override { return Unused<void>(); }
    core::Promise<void> Validate(std::string_view, std::string_view) override { return Unused<void>(); }
    core::Promise<wire::SessionResponse> Login(std::string_view, std::string_view, int) override
    {
        return Unused<wire::SessionResponse>();
    }
    core::Promise<wire::RegisterResponse> Register(int) override { return Unused<wire::RegisterResponse>(); }
    core::Promise<std::int64_t> GetTime() override { return Unused<std::int64_t>(); }
    core::Promise<wire::Profile> SetNickname(std::string_view, std::string_view) override
    {
        return Unused<wire::Profile>();
    }
    core::Promise<wire::Profile> SetSSO(std::string_view, const wire::SocialLoginRequest&) override
    {
        return Unused<wire::Profile>();
    }
    core::Promise<wire::Profile> SetPushID(std::string_view, const wire::PushID&) override
    {
        return Unused<wire::Profile>();
    }
    core::Promise<wire::MatchingResponse> Match(std::string_view userId, int stage, int durationSeconds) override
    {
        return match.Send(userId, {}, stage, durationSeconds);
    }
    core::Promise<wire::GameInfo> GetGame(std::string_view userId) override { return getGame.Send(userId); }
    core::Promise<wire::GameInfo> Move(std::string_view userId, int column) override
    {
        return move.Send(userId, {}, column);
    }
    core::Promise<void> Leave(std::string_view userId) override { return leave.Send(userId); }
    core::Promise<wire::GameInfo> Giveup(std::string_view userId) override { return giveup.Send(userId); }
    core::Promise<void> CameraAngle(std::string_view userId, float angle) override
    {
        return cameraAngle.Send(userId, {}, angle);
    }
    core::Promise<wire::ChatSendResponse> SendChat(std::string_view, int) override
    {
        return Unused<wire::ChatSendResponse>();
    }
    core::Promise<wire::ChatResponse> GetChat(std::string_view, int) override { return Unused<wire::ChatResponse>(); }

private:
    template <class T>
    static core::Promise<T> Unused()
    {
        return core::Promise<T>::Rejected({"not used by match play", 0, ""});
    }
};

class MockFriendsApi final : public backend::IFriendsApi {
public:
    Requests<wire::MatchingResponse> challengeMatch;

    void SetSession(std::string_view, std::string_view) override {}
    core::Promise<wire::FriendsListResponse> Search(std::string_view) override
    {
        return Unused<wire::FriendsListResponse>();
    }
    core::Promise<wire::FriendsListResponse> List() override { return Unused<wire::FriendsListResponse>(); }
    core::Promise<void> Add(std::string_view) override { return Unused<void>(); }
    core::Promise<void> Remove(std::string_view) override { return Unused<void>(); }
    core::Promise<wire::FriendConnections> Connections() override { return Unused<wire::FriendConnections>(); }
    core::Promise<wire::FriendConnection> ChallengeNew(std::string_view, int) override
    {
        return Unused<wire::FriendConnection>();
    }
    core::Promise<wire::FriendConnection> ChallengeUpdate(std::string_view) override
    {
        return Unused<wire::FriendConnection>();
    }
    core::Promise<wire::FriendConnection> ChallengeReject(std::string_view) override
    {
        return Unused<wire::FriendConnection>();
    }
    core::Promise<wire::MatchingResponse> ChallengeMatch(std::string_view friendId) override
    {
        return challengeMatch.Send("", std::string(friendId));
    }

private:
    template <class T>
    static core::Promise<T> Unused()
    {
        return core::Promise<T>::Rejected({"not used by matchmaking", 0, ""});
    }
};

// The cubes on the field as a player would see them.
class RecordingBoard final : public IBoardView {
public:
    struct Cube {
        int player = 0;
        int column = 0;
        int y = 0;
        bool operator==(const Cube&) const = default;
    };

    void AddMove(const core::MoveAdded& move, bool animate) override
    {
        cubes.push_back({move.move.player, move.move.column, move.y});
        animated += animate;
    }
    void Clear() override
    {
        cubes.clear();
        ++clears;
    }
    void ShowGameOverCombo(int, const wire::Combo& combo) override { lit.push_back(combo); }

    std::vector<Cube> cubes;
    std::vector<wire::Combo> lit;
    int clears = 0;
    int animated = 0;
};

class SilentMarkers final : public ISelectionMarkers {
public:
    void UpdateColum(int) override {}
    void UpdateWire(int) override {}
    void HideAll() override {}
};

inline const platform::RulesLibrary& Rules()
{
    static platform::RulesLibrary library(QUADLO_LOGIC_FILE);
    return library;
}

// Records the signals the views and the state machine receive.
struct Heard {
    explicit Heard(core::SignalBus& bus)
    {
        bus.Subscribe<core::ModelChange>(this, [this](const core::ModelChange& c) { changes.push_back(c.kind); });
        bus.Subscribe<core::GameStart>(this, [this](const core::GameStart&) { ++gameStarts; });
        bus.Subscribe<core::StateNext>(this, [this](const core::StateNext&) { ++stateNexts; });
        bus.Subscribe<core::StateCommand>(this, [this](const core::StateCommand& c) { commands.push_back(c.cmd); });
        bus.Subscribe<core::UIControlEvent>(this, [this](const core::UIControlEvent& e) {
            if (e.kind == core::UIControlEvent::Kind::ShowGameOver)
                ++gameOvers;
        });
    }
    int Count(core::ModelChange::Kind kind) const
    {
        int n = 0;
        for (auto k : changes)
            n += k == kind;
        return n;
    }

    std::vector<core::ModelChange::Kind> changes;
    std::vector<core::StateCmd> commands;
    int gameStarts = 0;
    int stateNexts = 0;
    int gameOvers = 0;
};

inline constexpr const char* Me = "me-1";
inline constexpr const char* Rival = "rival-2";
inline constexpr std::int64_t Second = 1'000'000'000;
// The wall clock's reading when a test starts; matches start a little later.
inline constexpr std::int64_t T0 = 1'700'000'000 * Second;

// A record of a running match between Me (player A) and Rival on stage 2, started at T0 + 1 s.
inline wire::GameInfo Record(std::vector<wire::GameMove> moves = {}, std::string id = "g-1")
{
    wire::GameInfo r;
    r.gameid = std::move(id);
    r.player_a = {Me, 20000, 7};
    r.player_b = {Rival, 20000, 7};
    r.startTime = T0 + Second;
    r.stageId = 2;
    r.fee = 50;
    r.moves = std::move(moves);
    r.moveCount = static_cast<std::int32_t>(r.moves.size());
    r.moveTime = r.moves.empty() ? 0 : r.startTime + r.moveCount * Second;
    return r;
}

// The application-wide part a match scene needs: the device store with its user id, the bus,
// the clocks and the application-wide models.
struct AppParts {
    AppParts()
    {
        core::DeclareBaseSignals(bus);
        core::DeclareApiEvent(bus);
        store.SetUniqueUserId(Me);
        time.Advance(100);  // the app has been running a while
        time.BeginFrame();
    }

    // Lets `seconds` pass on the frame clock and the wall clock, then runs one frame's tasks.
    void Pass(double seconds)
    {
        time.Advance(seconds);
        time.BeginFrame();
        wall.Advance(seconds);
        scheduler.Tick();
    }

    core::testing::TempFolder folder;
    core::LocalStoreController store{folder.Path()};
    core::SignalBus bus;
    engine::Time time = engine::Time::Driven();
    engine::TaskScheduler scheduler{time};
    core::FrameTaskRunner tasks{scheduler};
    WallClock wall{WallClock::DrivenAt{T0}};
    MockBackendApi api;
    MockFriendsApi friendsApi;
    model::GameTurn gameTurn;
    model::GameCubes gameCubes;
    model::GameRandom gameRandom;
    model::MatchMaking matchMaking;
    model::MatchMakingResult matchMakingResult;
    model::Cam cam;
    core::model::GameState appState{true};
    backend::model::OtherProfile otherProfileModel;
    backend::OtherProfile otherProfile{api, bus, otherProfileModel};
    RandomController random{gameRandom};
};

// One match scene: its bus under the application's, its models and controllers in the order
// the match installer creates them.
struct MatchScene {
    explicit MatchScene(AppParts& app) : app(app)
    {
        stageInfo.Columns = 7;
        stageInfo.Height = 6;
        stageInfo.SelectionOrder = model::StageInfo::DefaultSelectionOrder(7, false);
        moves.Initialize();
        drop.Initialize();
    }

    // Lets time pass and ticks the scene's services as the frame loop does.
    void Frame(double seconds = 1.0 / 60)
    {
        app.Pass(seconds);
        turns.Tick(seconds);
        spectator.Tick(seconds);
        gameState.Tick(seconds);
    }

    // The local player drops into `column` the way the field input does.
    void Drop(int column)
    {
        selection.SetCurrentColumn(column);
        selection.SetCanDrop(true);
        bus.Fire(core::GameInput{core::InputType::Drop});
    }

    AppParts& app;
    core::SignalBus bus{app.bus};
    Heard heard{bus};
    model::ServerGameInfo serverGame;
    model::GameOver gameOver;
    model::StageInfo stageInfo;
    model::Moves moves;
    model::Selection selection;
    RecordingBoard board;
    SilentMarkers markers;
    NoRestriction restriction;
    NoTutorialController tutorial;
    view::MockHapticEffects haptics;
    view::MockSoundEffects sounds;
    Logic logic{Rules(), moves, stageInfo};
    TurnController turns{bus, app.gameTurn, serverGame, app.wall, nullptr};
    GameOverController gameOverController{logic, gameOver, bus, board, serverGame};
    DropController drop{bus, {moves, selection, app.gameTurn, serverGame}, logic, restriction, board,
                        gameOverController, app.random};
    SelectionController selectionController{bus,
                                            {selection, app.gameTurn, gameOver, stageInfo, app.cam},
                                            {markers, tutorial, haptics, sounds},
                                            logic,
                                            app.tasks,
                                            app.time};
    SpectatorMode spectator{app.api, bus, selectionController, {serverGame, app.gameTurn, selection, app.appState},
                            app.time};
    GameState gameState{app.api,     bus, turns, drop, app.otherProfile, serverGame, app.gameCubes, app.matchMaking,
                        app.time};
};

} // namespace quadlo::match::testing
