/*
 * Builds the complete game on a headless platform for a test and takes it down again. The
 * constructor picks the device folder, Make prepares that folder and the settings and attaches a
 * log observer, and Start launches the application last. State changes reach the test through that
 * observer, which appends them to changes, while waits go through ui, whose frames drive the
 * application's loop.
 */
#include "tests/harness/GameUi.h"

#include "app/Settings.h"
#include "app/states/StateMachine.h"
#include "backend/Logging.h"
#include "core/LocalStoreController.h"
#include "core/SceneHost.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace quadlo::harness {
namespace {

std::filesystem::path FreshFolder()
{
    // mkdtemp writes the folder's final name over the six X characters in place, so it needs a
    // mutable string of our own.
    std::string pattern = (std::filesystem::temp_directory_path() / "quadlo-ui-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary device folder");
    return pattern;
}

} // namespace

std::unique_ptr<app::Application> GameUi::Make(const Options& options)
{
    // A run of the game begins with a fresh process: its first start is logged as such.
    backend::Logging::IsFirstStart = true;
    // The store is local to this block, so it is gone again before the application is made on the
    // same folder.
    if (options.tutorialPlayed) {
        core::LocalStoreController store(_folder);
        store.SetTutorialPlayed(true);
    }
    app::Settings settings;
    settings.SetServer(options.server);
    if (options.settings)
        options.settings(settings);
    app::Application::Options app{settings, _folder, options.scene};
    app.links = options.links;
    app.linkReceiver = options.linkReceiver;
    auto made = std::make_unique<app::Application>(_platform, _haptics, std::move(app));
    made->OnContainerBuilt([this](core::Container& c) {
        c.Resolve<backend::Logging>().SetObserver([this](const wire::LogMsg& msg) {
            if (msg.msg == "state-change")
                changes.push_back(msg.vars.at(2).v + "->" + msg.vars.at(3).v);
        });
    });
    return made;
}

// The initialisers rely on the member order in the class: Make uses _folder, _platform and
// _haptics, and ui needs the loop of _app.
GameUi::GameUi(Options options)
    : _ownFolder(options.folder.empty() ? std::optional(FreshFolder()) : std::nullopt),
      _folder(_ownFolder ? *_ownFolder : options.folder), _app(Make(options)), ui(Ui::Host{_app->Loop(), _platform, {}})
{
    _app->Start();
}

GameUi::~GameUi()
{
    // The application goes first, so that it is not running while its folder is deleted. The error
    // code keeps a failed removal from throwing out of the destructor.
    _app.reset();
    if (_ownFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(*_ownFolder, ignored);
    }
}

void GameUi::Load(const std::string& scene)
{
    _app->Scenes().LoadNow(scene, _app->AppContainer());
}

std::string GameUi::Screen() const
{
    engine::Scene* scene = _app->Scenes().CurrentScene();
    return scene ? scene->Name() : "";
}

core::GameState GameUi::State()
{
    return Get<app::StateMachine>().CurrentState();
}

engine::Task GameUi::UntilState(core::GameState state)
{
    // The time-out's list of what is shown names the scene the game is in by then.
    return ui.Until([this, state] { return State() == state; }, "the state " + std::string(core::Name(state)));
}

engine::Task GameUi::UntilScreen(std::string scene)
{
    return ui.Until([this, scene] { return Screen() == scene; }, "the scene '" + scene + "'");
}

core::Container& GameUi::SceneContainer()
{
    core::Container* container = _app->Scenes().SceneContainer();
    if (!container)
        throw UiError("no scene is shown");
    return *container;
}

} // namespace quadlo::harness
