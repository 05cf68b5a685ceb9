#pragma once

// A match scene's controllers wired together as the match installer wires them, with a server
// client whose answers the test gives by hand, a driven frame clock and wall clock, and the
// real rules library.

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
#include "tests/match/MockBackendApi.h"
#include "view/MockHapticEffects.h"
#include "view/MockSoundEffects.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::match::testing {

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

// The application-wide services and models a match scene uses, around a server client.
// Frames are the owner's: Pass lets time pass and runs one frame.
struct AppParts {
    AppParts(backend::IBackendApi& backendApi, core::SignalBus& bus, const engine::Time& time,
             core::FrameTaskRunner& tasks, WallClock& wall)
        : backendApi(backendApi), bus(bus), time(time), tasks(tasks), wall(wall)
    {}
    virtual ~AppParts() = default;
    virtual void Pass(double seconds) = 0;

    backend::IBackendApi& backendApi;
    core::SignalBus& bus;
    const engine::Time& time;
    core::FrameTaskRunner& tasks;
    WallClock& wall;
    model::GameTurn gameTurn;
    model::GameCubes gameCubes;
    model::GameRandom gameRandom;
    model::MatchMaking matchMaking;
    model::MatchMakingResult matchMakingResult;
    model::Cam cam;
    core::model::GameState appState{true};
    backend::model::OtherProfile otherProfileModel;
    backend::OtherProfile otherProfile{backendApi, bus, otherProfileModel};
    RandomController random{gameRandom};
};

// What MockApp owns before its parts are built.
struct MockServices {
    MockServices()
    {
        core::DeclareBaseSignals(bus);
        core::DeclareApiEvent(bus);
        store.SetUniqueUserId(Me);
        time.Advance(100); // the app has been running a while
        time.BeginFrame();
    }

    core::testing::TempFolder folder;
    core::LocalStoreController store{folder.Path()};
    core::SignalBus bus;
    engine::Time time = engine::Time::Driven();
    engine::TaskScheduler scheduler{time};
    core::FrameTaskRunner tasks{scheduler};
    WallClock wallClock{WallClock::DrivenAt{T0}};
    MockBackendApi api;
    MockFriendsApi friendsApi;
};

// The application around a server client whose answers the test gives by hand; the frame
// clock and the wall clock move only with Pass.
struct MockApp : MockServices, AppParts {
    MockApp() : AppParts(api, MockServices::bus, MockServices::time, MockServices::tasks, wallClock) {}

    void Pass(double seconds) override
    {
        MockServices::time.Advance(seconds);
        MockServices::time.BeginFrame();
        wallClock.Advance(seconds);
        scheduler.Tick();
    }

    using MockServices::bus;
    using MockServices::tasks;
    using MockServices::time;
};

// One match scene: its bus under the application's, its models and controllers in the order
// the match installer creates them.
struct SyncScene {
    explicit SyncScene(AppParts& app) : app(app)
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
    DropController drop{
        bus, {moves, selection, app.gameTurn, serverGame}, logic, restriction, board, gameOverController, app.random};
    SelectionController selectionController{bus,
                                            {selection, app.gameTurn, gameOver, stageInfo, app.cam},
                                            {markers, tutorial, haptics, sounds},
                                            logic,
                                            app.tasks,
                                            app.time};
    SpectatorMode spectator{
        app.backendApi, bus, selectionController, {serverGame, app.gameTurn, selection, app.appState}, app.time};
    GameState gameState{app.backendApi, bus,           turns,           drop,    app.otherProfile,
                        serverGame,     app.gameCubes, app.matchMaking, app.time};
};

} // namespace quadlo::match::testing
