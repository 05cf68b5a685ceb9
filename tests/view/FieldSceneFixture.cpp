/*
 * Puts the in-game scene on a headless frame loop that tests step by hand. Both constructors hand
 * Start a callback that binds the stage catalogue; Start fills the application container, builds
 * the scene, installs the match into the child container and runs a first frame. Tests then steer
 * with Aim and Play, pass time with Frame and Run, and read the models from the game container.
 * The order inside Start matters, since later steps resolve what earlier ones bound.
 */
#include "tests/view/FieldSceneFixture.h"

#include "app/scenes/Fields.h"
#include "app/scenes/InGameScene.h"
#include "backend/Models.h"
#include "backend/OtherProfile.h"
#include "core/FrameTaskRunner.h"
#include "core/LocalStoreController.h"
#include "core/Models.h"
#include "match/Camera.h"
#include "match/Models.h"
#include "match/RandomController.h"
#include "platform/RulesLibrary.h"
#include "tests/match/MockBackendApi.h"
#include "view/FieldCubes.h"
#include "view/HapticEffects.h"
#include "view/ShowSelection.h"
#include "view/StageLoader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace quadlo::view::fixtures {

using core::Container;
namespace model = match::model;

platform::RulesLibrary& FieldScene::Library()
{
    // Constructed on the first call and shared by the scenes after it, however many a test makes.
    static platform::RulesLibrary library(QUADLO_LOGIC_FILE);
    return library;
}

Stage FieldScene::Flat(int id, int columns, int height)
{
    Stage stage;
    stage.stageId = id;
    stage.Columns = columns;
    stage.Height = height;
    // The id goes into both names, so stages with different ids get fields of their own: id 3
    // gives "field/test-3".
    stage.field = "field/test-" + std::to_string(id);
    stage.background = "background/test-" + std::to_string(id);
    return stage;
}

Stage FieldScene::Ring(int id, int columns, int height)
{
    Stage stage = Flat(id, columns, height);
    stage.WrapAround = true;
    return stage;
}

FieldScene::FieldScene(int currentStage)
{
    Start(currentStage,
          [](Container& c) {
              c.Bind<StageDB>().AsSelf().From([](Container&) { return std::make_unique<StageDB>(StageDB::Load()); });
              c.Bind<ObjectTemplates>().AsSelf().From([](Container& c) {
                  auto templates = std::make_unique<ObjectTemplates>();
                  // Takes the StageDB from the container, so the templates and the stage list come
                  // from one catalogue.
                  app::scenes::AddFields(*templates, c.Resolve<StageDB>());
                  return templates;
              });
          },
          {});
}

FieldScene::FieldScene(std::vector<TestField> fields, Author author)
{
    if (fields.empty())
        throw std::invalid_argument("a scene needs a field");
    // Read before the call, because the lambda below moves the vector away and function arguments
    // are evaluated in no fixed order.
    const int first = fields.front().stage.stageId;
    Start(
        first,
        [fields = std::move(fields)](Container& c) {
            std::vector<Stage> stages;
            for (const auto& field : fields)
                stages.push_back(field.stage);
            // Captured by copy: the factory may run after this callback has returned and its local
            // list is gone.
            c.Bind<StageDB>().AsSelf().From([stages](Container&) {
                // The tutorial borrows the first stage, so it names a field that is registered
                // below anyway.
                TutorialStage tutorial{2, stages.front()};
                return std::make_unique<StageDB>(stages, std::vector<TutorialStage>{tutorial});
            });
            c.Bind<ObjectTemplates>().AsSelf().From([fields](Container&) {
                auto templates = std::make_unique<ObjectTemplates>();
                for (const auto& field : fields)
                    templates->Add(field.stage.field, [field](engine::Node& root) { field.build(root, field.stage); });
                return templates;
            });
        },
        author);
}

void FieldScene::Start(int currentStage, std::function<void(Container&)> catalogue, const Author& author)
{
    auto& bus = app.Resolve<core::SignalBus>();
    // Declared before the subscription below and before the game's services start.
    core::DeclareBaseSignals(bus);
    app.BindInstance(loop).AsSelf();
    app.Bind<core::FrameTaskRunner>().AsSelf().From(
        [](Container& c) { return std::make_unique<core::FrameTaskRunner>(c.Resolve<engine::MainLoop>().Tasks()); });
    app.Bind<core::LocalStoreController>().AsSelf().From(
        [this](Container&) { return std::make_unique<core::LocalStoreController>(folder.Path()); });
    app.Bind<match::RandomController>().AsSelf().From(
        [](Container& c) { return std::make_unique<match::RandomController>(c.Resolve<model::GameRandom>()); });
    app.BindInstance(Library()).AsSelf();
    app.BindInstance(clock).AsSelf();
    app.BindInstance(presentation).AsSelf();
    app.BindInstance(audio).AsSelf().WithInterfaces<engine::IAudioOutput>();
    // A local match asks the server nothing that matters here: its requests stay unanswered.
    app.Bind<match::testing::MockBackendApi>().WithInterfaces<backend::IBackendApi>();
    app.Bind<backend::model::OtherProfile>().AsSelf();
    app.Bind<backend::OtherProfile>().AsSelf().From([](Container& c) {
        return std::make_unique<backend::OtherProfile>(c.Resolve<backend::IBackendApi>(), c.Resolve<core::SignalBus>(),
                                                       c.Resolve<backend::model::OtherProfile>());
    });
    app.Bind<core::model::GameState>().AsSelf();
    app.Bind<HapticEffects>().WithInterfaces<IHapticEffects>().From([this](Container& c) {
        return std::make_unique<HapticEffects>(c.Resolve<core::LocalStoreController>(), haptics);
    });
    app.Bind<model::Cam>().AsSelf();
    app.Bind<model::GameTurn>().AsSelf();
    app.Bind<model::GameRandom>().AsSelf();
    app.Bind<model::GameCubes>().AsSelf();
    app.Bind<model::MatchMaking>().AsSelf();
    app.Start();
    // Set before game.Start(), so what starts there finds the stage already chosen.
    app.Resolve<model::MatchMaking>().CurrentStage = currentStage;
    // Listens from before the game container starts, so changes fired on this bus during start-up
    // are recorded too.
    bus.Subscribe<core::ModelChange>(this, [this](const core::ModelChange& m) { changes.push_back(m.kind); });

    app::scenes::InGameScene::Build(scene);
    // An empty std::function throws when called, and the catalogue constructor passes one.
    if (author)
        author(scene);
    catalogue(game);
    app::scenes::InGameScene::InstallMatch(game, scene);
    game.Start();
    loop.SetScene(&scene);

    // The application ticks in its own phase, apart from the game container. Both hooks capture
    // this, so the destructor has to remove them.
    _appTick = loop.AddHook(engine::Phase::AppTick, [this] { app.Tick(loop.GetTime().Delta()); });
    _sceneTick = loop.AddHook(engine::Phase::SceneTick, [this] { game.Tick(loop.GetTime().Delta()); });
    Frame();
}

FieldScene::~FieldScene()
{
    // Hooks go first, so no frame can tick a disposed container. The game is disposed while the
    // scene still exists, and the loop lets go of the scene before that member is destroyed.
    loop.RemoveHook(_sceneTick);
    loop.RemoveHook(_appTick);
    game.Dispose();
    loop.SetScene(nullptr);
    app.Resolve<core::SignalBus>().UnsubscribeAll(this);
}

FieldCubes& FieldScene::Cubes()
{
    return *scene.FindComponent<FieldCubes>();
}

ShowSelection& FieldScene::Markers()
{
    return *scene.FindComponent<ShowSelection>();
}

StageLoader& FieldScene::Loader()
{
    return *scene.FindComponent<StageLoader>();
}

engine::Node& FieldScene::Find(const std::string& path)
{
    engine::Node* node = scene.Find(path);
    // Throws with the path in the message, so a mistyped name fails at the lookup.
    if (!node)
        throw std::out_of_range("no node " + path);
    return *node;
}

void FieldScene::Frame(double seconds)
{
    // Both clocks move by the same amount before the frame runs, which keeps frame time and wall
    // time in step.
    platform.AdvanceClock(seconds);
    clock.Advance(seconds);
    loop.RunFrame();
}

void FieldScene::Run(double seconds)
{
    // Rounds up to whole frames. The small subtraction absorbs floating-point error: 0.35 s is 21
    // frames and must not become 22, while 0.01 s still gives one and 0 gives none.
    const int frames = static_cast<int>(std::ceil(seconds / FrameSeconds - 1e-9));
    for (int i = 0; i < frames; ++i)
        Frame();
}

void FieldScene::Aim(int column)
{
    const auto& order = Get<model::StageInfo>().SelectionOrder;
    const auto at = std::find(order.begin(), order.end(), column);
    if (at == order.end())
        throw std::invalid_argument("no such column on this field");
    // Spreads the selection order evenly over 0 to 1: the fourth of seven columns is 3 / 6 = 0.5.
    // A single column gets 0, which avoids dividing by zero.
    const float target = order.size() > 1 ? static_cast<float>(at - order.begin()) / (order.size() - 1) : 0.0f;
    // Move takes a distance, not a place: from 0.2 to a target of 0.5 it is given 0.3.
    Get<match::Camera>().Move(target - Get<model::Cam>().CurrentPos);
}

void FieldScene::Play(int column)
{
    Aim(column);
    // Rests for 21 frames before the tap. No frame follows the signal, so a caller runs more to
    // see what needs time.
    Run(0.35);
    Bus().Fire(core::GameInput{});
}

int FieldScene::Changes(core::ModelChange::Kind kind) const
{
    // Counts since the fixture started; to count from a later point, clear the changes list first.
    return static_cast<int>(std::count(changes.begin(), changes.end(), kind));
}

} // namespace quadlo::view::fixtures
