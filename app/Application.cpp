#include "app/Application.h"

#include "app/BackendInstaller.h"
#include "app/BaseInstaller.h"
#include "app/Runtime.h"
#include "app/scenes/Scenes.h"
#include "core/AppFocus.h"
#include "core/Container.h"
#include "core/FrameTaskRunner.h"
#include "core/Restart.h"
#include "core/SceneHost.h"
#include "core/SignalBus.h"
#include "engine/Component.h"
#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/SceneRegistry.h"
#include "engine/render/Presentation.h"
#include "platform/LinkReceiver.h"
#include "ui/DeepLinking.h"

namespace quadlo::app {
namespace {

// Hands the platform's focus and pause callbacks of the persistent scene to the AppFocus view.
class FocusRelay final : public engine::ClonableComponent<FocusRelay> {
public:
    explicit FocusRelay(core::view::AppFocus* focus) : _focus(focus) {}
    void OnFocus(bool focused) override
    {
        if (_focus)
            _focus->OnFocus(focused);
    }
    void OnPause(bool paused) override
    {
        if (_focus)
            _focus->OnPause(paused);
    }
    void Detach() { _focus = nullptr; }

private:
    core::view::AppFocus* _focus;
};

} // namespace

Application::Application(engine::IPlatform& platform, engine::IHapticDevice& haptics, Options options)
    : _options(std::move(options)), _haptics(haptics), _loop(std::make_unique<engine::MainLoop>(platform)),
      _presentation(std::make_unique<engine::render::Presentation>(*_loop)),
      _registry(std::make_unique<engine::SceneRegistry>()),
      _scenes(std::make_unique<core::SceneHost>(*_loop, *_registry))
{
    _runtime = std::make_unique<Runtime>(
        Runtime{*_loop, *_presentation, *_scenes, _options.settings, _options.dataFolder, _haptics, _options.audio});
    scenes::RegisterScenes(*_registry);

    // The frame order: application-wide ticks, then the scene's.
    _loop->AddHook(engine::Phase::AppTick, [this] {
        PassOnLinks();
        Tick(_app.get());
    });
    _loop->AddHook(engine::Phase::SceneTick, [this] { Tick(_scenes->SceneContainer()); });
}

Application::~Application()
{
    core::Restart::SetHandler({});
    _scenes->Unload();
    _app.reset();
}

void Application::Start()
{
    core::Restart::SetHandler([this](const std::string& scene) { RestartInto(scene); });
    Build();
    _scenes->LoadNow(_options.startScene, *_app);
    // Links the game was started with arrive as the platform's deep links would, once.
    for (const std::string& link : _options.links)
        _app->Resolve<ui::DeepLinking>().Open(link);
}

void Application::OnContainerBuilt(std::function<void(core::Container&)> callback)
{
    _onBuilt.push_back(std::move(callback));
}

void Application::Build()
{
    _app = std::make_unique<core::Container>();
    _app->SetRootObjectHook([this](const core::RootObject& object) -> std::function<void()> {
        engine::Node& node = _loop->PersistentScene().Root().AddChild(object.name);
        FocusRelay* relay = nullptr;
        if (auto* focus = object.As<core::view::AppFocus>())
            relay = &node.AddComponent<FocusRelay>(focus);
        return [&node, relay] {
            if (relay)
                relay->Detach();
            node.Destroy();
        };
    });
    BaseInstaller::Install(*_app, *_runtime);
    BackendInstaller::Install(*_app, *_runtime);
    _app->Start();
    for (auto& callback : _onBuilt)
        callback(*_app);
}

void Application::RestartInto(const std::string& scene)
{
    if (_restarting)
        return;
    _restarting = true;
    // The caller is one of the services that are going: they stop hearing anything now and
    // are destroyed once the frame is over, when nothing of theirs is on the stack.
    _scenes->Block();
    if (auto* sceneContainer = _scenes->SceneContainer())
        sceneContainer->Resolve<core::SignalBus>().Close();
    _app->Resolve<core::SignalBus>().Close();
    _app->Resolve<core::FrameTaskRunner>().StopAll();
    _loop->AtEndOfFrame([this, scene] {
        _scenes->Unload();
        _app.reset();
        _restarting = false;
        Build();
        _scenes->LoadNow(scene, *_app);
    });
}

void Application::PassOnLinks()
{
    if (!_options.linkReceiver || !_app || _restarting)
        return;
    auto links = _options.linkReceiver->Take();
    if (links.empty())
        return;
    // The player opened it elsewhere on the desktop: the game comes forward to show it.
    _loop->Platform().BringToFront();
    for (auto& link : links)
        _app->Resolve<ui::DeepLinking>().Open(std::move(link));
}

void Application::Tick(core::Container* container)
{
    if (container && !_restarting)
        container->Tick(_loop->GetTime().Delta());
}

} // namespace quadlo::app
