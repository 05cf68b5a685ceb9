/*
 * Builds a match scene with the game's installers over an application container that has headless
 * outputs, and drives it by hand. Frame moves the platform clock and the wall clock together and
 * runs the main loop, whose hooks tick the application container and the scene container. The
 * input helpers push events or turn the camera and then run frames, while Apply feeds in a server
 * record. Signals are gathered in lists from before the scene is installed, for the tests to
 * compare and count.
 */
#include "tests/match/MatchFixture.h"

#include "app/GameInstaller.h"
#include "app/StageInstaller.h"
#include "backend/Models.h"
#include "backend/OtherProfile.h"
#include "core/FrameTaskRunner.h"
#include "core/Models.h"
#include "engine/render/Presentation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "match/Camera.h"
#include "match/NoTutorialController.h"
#include "match/RandomController.h"
#include "match/TurnController.h"
#include "match/TutorialRestriction.h"
#include "match/UITouchDetector.h"
#include "platform/RulesLibrary.h"
#include "tests/match/MockBackendApi.h"
#include "view/HapticEffects.h"
#include "view/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace quadlo::match::fixture {

using core::Container;

// Drops the landing height and the animate flag, leaving player and column in the order the cubes
// were added, so the result compares directly with the moves of the model. Cubes from before a
// Clear are not included.
std::vector<core::Move> RecordingBoard::Shown() const
{
    std::vector<core::Move> shown;
    for (const Cube& cube : cubes)
        shown.push_back(cube.move.move);
    return shown;
}

platform::RulesLibrary& MatchScene::Library()
{
    // One library for the whole process, loaded on first use, so building many scenes does not
    // load it again.
    static platform::RulesLibrary library(QUADLO_LOGIC_FILE);
    return library;
}

view::Stage MatchScene::Flat(int columns, int height, int moveTimeMs)
{
    view::Stage stage;
    stage.Columns = columns;
    stage.Height = height;
    stage.MoveTimeInMs = moveTimeMs;
    return stage;
}

view::Stage MatchScene::Ring(int columns, int height, int moveTimeMs)
{
    view::Stage stage = Flat(columns, height, moveTimeMs);
    stage.WrapAround = true;
    return stage;
}

// The order of the steps matters: application bindings and start, recorders, scene nodes,
// installers, game start, stage data, and last the loop hooks with a first frame.
MatchScene::MatchScene(view::Stage field, Kind kind) : stage(std::move(field))
{
    auto& bus = app.Resolve<core::SignalBus>();
    core::DeclareBaseSignals(bus);
    app.BindInstance(loop).AsSelf();
    app.Bind<core::FrameTaskRunner>().AsSelf().From(
        [](Container& c) { return std::make_unique<core::FrameTaskRunner>(c.Resolve<engine::MainLoop>().Tasks()); });
    app.Bind<core::LocalStoreController>().AsSelf().From(
        [this](Container&) { return std::make_unique<core::LocalStoreController>(folder.Path()); });
    app.Bind<RandomController>().AsSelf().From(
        [](Container& c) { return std::make_unique<RandomController>(c.Resolve<model::GameRandom>()); });
    app.BindInstance(Library()).AsSelf();
    app.BindInstance(clock).AsSelf();
    app.BindInstance(offset).AsSelf().WithInterfaces<IServerClockOffset>();
    app.Bind<engine::render::Presentation>().AsSelf().Eager().From(
        [](Container& c) { return std::make_unique<engine::render::Presentation>(c.Resolve<engine::MainLoop>()); });
    app.Bind<model::Cam>().AsSelf();
    app.Bind<model::GameTurn>().AsSelf();
    app.Bind<model::GameRandom>().AsSelf();
    // The server is not asked here: its requests stay unanswered.
    app.Bind<testing::MockBackendApi>().WithInterfaces<backend::IBackendApi>();
    app.Bind<backend::model::OtherProfile>().AsSelf();
    app.Bind<backend::OtherProfile>().AsSelf().From([](Container& c) {
        return std::make_unique<backend::OtherProfile>(c.Resolve<backend::IBackendApi>(), c.Resolve<core::SignalBus>(),
                                                       c.Resolve<backend::model::OtherProfile>());
    });
    app.Bind<model::GameCubes>().AsSelf();
    app.Bind<model::MatchMaking>().AsSelf();
    app.Bind<core::model::GameState>().AsSelf();
    app.Bind<view::HapticEffects>().WithInterfaces<view::IHapticEffects>().From([this](Container& c) {
        return std::make_unique<view::HapticEffects>(c.Resolve<core::LocalStoreController>(), haptics);
    });
    app.Bind<view::SoundEffects>().WithInterfaces<view::ISoundEffects>().From([this](Container& c) {
        return std::make_unique<view::SoundEffects>(c.Resolve<core::LocalStoreController>(), audio);
    });
    app.Start();

    // Subscribed before the scene is installed, so signals fired while it is built and started are
    // recorded too.
    bus.Subscribe<core::MoveAdded>(this, [this](const core::MoveAdded& m) { added.push_back(m); });
    bus.Subscribe<core::ModelChange>(this, [this](const core::ModelChange& m) { changes.push_back(m.kind); });
    bus.Subscribe<core::UIControlEvent>(this, [this](const core::UIControlEvent& e) { controls.push_back(e.kind); });

    // The installers are given the scene, so the board, the markers and the touch area are placed
    // in it first.
    engine::Node& fieldNode = scene.Root().AddChild("Field");
    board = &fieldNode.AddComponent<RecordingBoard>();
    markers = &fieldNode.AddComponent<RecordingMarkers>();
    engine::Node& ui = scene.Root().AddChild("UI");
    ui.AddComponent<engine::ui::Canvas>();
    engine::Node& touchArea = ui.AddChild("TouchArea");
    touchArea.AddComponent<engine::ui::Element>().Stretch().SetRaycastTarget(true);
    touch = &touchArea.AddComponent<UITouchDetector>();
    app::GameInstaller::Install(game, scene);
    if (kind == Kind::Stage) {
        app::StageInstaller::Install(game, scene);
    } else {
        // A tutorial scene skips the stage installer and binds its own restriction and tutorial
        // instead. The trigger signal is declared here, ahead of the subscription that counts it
        // below.
        core::DeclareRestrictionTrigger(game.Resolve<core::SignalBus>());
        game.Bind<TutorialRestriction>().AsSelf().WithInterfaces<IRestriction>();
        game.Bind<NoTutorialController>().AsSelf().WithInterfaces<ITutorial>();
    }
    game.Start();
    if (kind == Kind::Tutorial)
        game.Resolve<core::SignalBus>().Subscribe<core::RestrictionTrigger>(
            this, [this](const core::RestrictionTrigger&) { ++restrictionTriggers; });

    // What the field view does once the field is built, and the camera views when enabled.
    Get<model::StageInfo>().Set(stage);
    // The camera keeps its own wrap flag. Both it and the stage info are filled before the change
    // is announced, so listeners find them in agreement.
    Get<model::Cam>().WrapAround = stage.WrapAround;
    Bus().Fire(core::ModelChange(core::ModelChange::Kind::GameStageInfo));

    loop.SetScene(&scene);
    _appTick = loop.AddHook(engine::Phase::AppTick, [this] { app.Tick(loop.GetTime().Delta()); });
    _sceneTick = loop.AddHook(engine::Phase::SceneTick, [this] { game.Tick(loop.GetTime().Delta()); });
    // A test therefore receives a scene that has already run one frame, with the wall clock 1/60 s
    // past StartOfTest.
    Frame();
}

// Cuts the loop off from the scene and the containers first, so no frame can reach them while they
// go down. The game container is disposed while its parent still exists, and the recorders are
// removed because their callbacks hold this object.
MatchScene::~MatchScene()
{
    loop.SetScene(nullptr);
    loop.RemoveHook(_sceneTick);
    loop.RemoveHook(_appTick);
    game.Dispose();
    app.Resolve<core::SignalBus>().UnsubscribeAll(this);
}

void MatchScene::Frame(double seconds)
{
    // Both clocks move before the frame runs, so code inside it already sees the new time. A large
    // value makes one long frame; Run splits the time into normal ones.
    platform.AdvanceClock(seconds);
    clock.Advance(seconds);
    loop.RunFrame();
}

void MatchScene::Touch(int pointerId, engine::ui::PointerAction action, glm::vec2 position)
{
    platform.PushPointer(pointerId, action, position.x, position.y);
    Frame();
}

void MatchScene::Key(engine::ui::Key key, bool down)
{
    platform.PushKey(key, down);
    Frame();
}

void MatchScene::Run(double seconds)
{
    // Rounds up to whole frames: 0.51 s is 30.6 frames and runs 31. The small subtraction keeps a
    // floating-point error from turning an exact 30 into 31, and zero seconds runs none.
    const int frames = static_cast<int>(std::ceil(seconds / FrameSeconds - 1e-9));
    for (int i = 0; i < frames; ++i)
        Frame();
}

void MatchScene::Aim(int column)
{
    const auto& order = Get<model::StageInfo>().SelectionOrder;
    // Takes the first place of the column in the order. Where a ring's sweep ends on column 0
    // again, aiming at 0 therefore goes to the start.
    const auto at = std::find(order.begin(), order.end(), column);
    if (at == order.end())
        throw std::invalid_argument("no such column on this field");
    // Spreads the places evenly from 0 to 1: the eighth of nine entries is 7/8, or 0.875. A single
    // column would divide by zero, so it is aimed at position 0.
    const float target = order.size() > 1 ? static_cast<float>(at - order.begin()) / (order.size() - 1) : 0.0f;
    auto& cam = Get<model::Cam>();
    // Move takes a distance, not a position, hence the subtraction.
    Get<Camera>().Move(target - cam.CurrentPos);
}

// The aim rests for 21 frames before the drop. No frame runs after it, so a test that needs later
// ticks must call Run.
void MatchScene::Play(int column)
{
    Aim(column);
    Run(0.35);
    Drop();
}

// The id "me" is what Apply looks for to find the local side. With an offset of 5 s and the
// default startIn of -1, the start time lies 4 s ahead of the device's clock.
wire::GameInfo MatchScene::Record(std::vector<wire::GameMove> moves, double startIn, bool localIsB) const
{
    wire::GameInfo record;
    record.gameid = "game-1";
    record.player_a = {localIsB ? "them" : "me", stage.MoveTimeInMs, 3};
    record.player_b = {localIsB ? "me" : "them", stage.MoveTimeInMs, 5};
    record.stageId = stage.stageId;
    // The server's clock runs `offset` ahead of the device's.
    const auto serverNow = WallNow() + static_cast<std::int64_t>(offset.seconds * 1e9);
    record.startTime = serverNow + static_cast<std::int64_t>(startIn * 1e9);
    // The count and the emptiness check must come before the list is moved into the record. With
    // moves present, the last one counts as made just now.
    record.moveCount = static_cast<std::int32_t>(moves.size());
    record.moveTime = moves.empty() ? 0 : serverNow;
    record.moves = std::move(moves);
    return record;
}

// Stores the record and updates the timer before announcing the change, so listeners see both. A
// record in which neither player is "me" leaves the local player as None.
void MatchScene::Apply(const wire::GameInfo& record)
{
    auto& serverGame = Get<model::ServerGameInfo>();
    serverGame.IsRemoteGame = true;
    serverGame.LocalPlayer = record.player_a.id == "me" ? model::ServerGameInfo::LocalPlayerInfo::PlayerA
        : record.player_b.id == "me"                    ? model::ServerGameInfo::LocalPlayerInfo::PlayerB
                                                        : model::ServerGameInfo::LocalPlayerInfo::None;
    serverGame.GameInfo = record;
    Get<TurnController>().UpdateTimerFromRemote(record);
    Bus().Fire(core::ModelChange(core::ModelChange::Kind::ServerGameInfo));
}

int MatchScene::Changes(core::ModelChange::Kind kind) const
{
    return static_cast<int>(std::count(changes.begin(), changes.end(), kind));
}

int MatchScene::ShowGameOvers() const
{
    return static_cast<int>(std::count(controls.begin(), controls.end(), core::UIControlEvent::Kind::ShowGameOver));
}

} // namespace quadlo::match::fixture
