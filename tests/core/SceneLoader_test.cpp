/*
 * Runs scene changes through a real main loop, registry and containers, with only the platform
 * replaced. LoadScene merely records a request, which RunFrame carries out at the end of the
 * frame, whereas LoadNow acts inside the call. Each load builds the scene and a child container of
 * app, and the services in it write to a shared journal. The tests compare that journal to see
 * what was created, disposed or signalled, and in which order.
 */
#include "core/SceneLoader.h"

#include "core/Container.h"
#include "core/SceneHost.h"
#include "core/Signals.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "engine/SceneRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quadlo::core {
namespace {

// No window: a clock that moves a sixtieth of a second per frame.
class StepPlatform final : public engine::IPlatform {
public:
    engine::DeviceInfo Device() const override { return {"Test", "test", 1080, 1920, {0, 0, 1080, 1920}}; }
    // Time moves only in EndFrame, so repeated reads within one frame agree.
    double Seconds() override { return _seconds; }
    void PollEvents(std::vector<engine::PlatformEvent>&) override {}
    void SetTargetFrameRate(int fps) override { _fps = fps; }
    int TargetFrameRate() const override { return _fps; }
    void EndFrame() override { _seconds += 1.0 / 60; }

private:
    double _seconds = 0;
    int _fps = 60;
};

// A scene service that hears GameStart and writes what happens to it into the journal.
class SceneService final : public IDisposable {
public:
    SceneService(std::string name, SignalBus& bus, std::vector<std::string>& journal)
        : _name(std::move(name)), _journal(journal)
    {
        // Nothing in this class unsubscribes, Dispose included, so the subscription has to be
        // ended by whatever tears the service down. A leftover one would call into a destroyed
        // object.
        bus.Subscribe<GameStart>(this, [this](const GameStart&) { _journal.push_back(_name + " heard"); });
        _journal.push_back(_name + " created");
    }
    void Dispose() override { _journal.push_back(_name + " disposed"); }

private:
    std::string _name;
    std::vector<std::string>& _journal;
};

class SceneLoaderTest : public ::testing::Test {
protected:
    SceneLoaderTest()
    {
        // The callbacks outlive this loop, so they copy name; the pointer stays valid because it
        // refers to a string literal.
        for (const char* name : {"MainMenu", "InGame"})
            registry.Register(
                name, [](engine::Scene& scene) { scene.Root().AddChild("Canvas"); },
                [this, name](Container& c, engine::Scene&) {
                    // The factory resolves SignalBus through the scene's container but gets the
                    // bus of app, which is why a signal fired on app reaches scene services.
                    c.Bind<SceneService>().AsSelf().WithInterfaces<IDisposable>().From([this, name](Container& c) {
                        return std::make_unique<SceneService>(name, c.Resolve<SignalBus>(), journal);
                    });
                });
        DeclareBaseSignals(app.Resolve<SignalBus>());
        // Subscribed under &app rather than a scene service, so this handler stays in place when
        // scenes are replaced.
        app.Resolve<SignalBus>().Subscribe<GameStart>(&app,
                                                      [this](const GameStart&) { journal.push_back("app heard"); });
        app.Start();
    }

    std::string Shown() const { return host.CurrentScene() ? host.CurrentScene()->Name() : "none"; }

    // Members are destroyed in reverse order, so the order here matters: host goes before the app,
    // registry and loop it works with, and journal goes last because services still write to it
    // when they are disposed.
    std::vector<std::string> journal;
    StepPlatform platform;
    engine::MainLoop loop{platform};
    engine::SceneRegistry registry;
    Container app;
    SceneHost host{loop, registry};
    SceneLoader loader{host, app};
};

TEST_F(SceneLoaderTest, LoadsTheNamedSceneAtTheEndOfTheFrameWithAChildContainer)
{
    loader.LoadScene(Scene::MainMenu);
    EXPECT_EQ(Shown(), "none");
    loop.RunFrame();
    EXPECT_EQ(Shown(), "MainMenu");
    EXPECT_EQ(loop.CurrentScene(), host.CurrentScene());
    ASSERT_NE(host.SceneContainer(), nullptr);
    EXPECT_EQ(host.SceneContainer()->Parent(), &app);
    EXPECT_NE(host.CurrentScene()->Find("Canvas"), nullptr);
    // The test never resolves SceneService, so this entry shows that loading the scene creates it.
    EXPECT_EQ(journal, (std::vector<std::string>{"MainMenu created"}));
}

TEST_F(SceneLoaderTest, ReplacingASceneEndsItsServicesAndTheirSubscriptions)
{
    loader.LoadScene(Scene::MainMenu);
    loop.RunFrame();
    loader.LoadScene(Scene::InGame);
    loop.RunFrame();
    // The old scene's services are disposed before the new scene's are created, so the two sets
    // never overlap.
    EXPECT_EQ(journal, (std::vector<std::string>{"MainMenu created", "MainMenu disposed", "InGame created"}));
    journal.clear();

    app.Resolve<SignalBus>().Fire(GameStart{});
    EXPECT_EQ(journal, (std::vector<std::string>{"app heard", "InGame heard"}));
}

TEST_F(SceneLoaderTest, TheActiveSceneIsNotReloaded)
{
    loader.LoadScene(Scene::MainMenu);
    loop.RunFrame();
    // The pointers are kept because a rebuilt scene would have the same name; the journal would
    // also show a second "created".
    Container* container = host.SceneContainer();
    engine::Scene* scene = host.CurrentScene();

    loader.LoadScene(Scene::MainMenu);
    loop.RunFrame();
    EXPECT_EQ(host.SceneContainer(), container);
    EXPECT_EQ(host.CurrentScene(), scene);
    EXPECT_EQ(journal, (std::vector<std::string>{"MainMenu created"}));
}

TEST_F(SceneLoaderTest, AskingForTheShownSceneWhileAnotherIsOnItsWayCancelsThatLoad)
{
    loader.LoadScene(Scene::MainMenu);
    loop.RunFrame();
    Container* container = host.SceneContainer();

    loader.LoadScene(Scene::InGame);
    loader.LoadScene(Scene::MainMenu); // the last request wins, and it is the scene shown
    // The name already reads MainMenu before the frame runs, since the second request has dropped
    // the pending InGame load.
    EXPECT_EQ(host.ActiveName(), "MainMenu");
    loop.RunFrame();
    EXPECT_EQ(Shown(), "MainMenu");
    EXPECT_EQ(host.SceneContainer(), container) << "the shown scene is kept, not built again";
    EXPECT_EQ(journal, (std::vector<std::string>{"MainMenu created"}));

    loader.LoadScene(Scene::InGame);
    loop.RunFrame();
    EXPECT_EQ(Shown(), "InGame") << "a later load still goes through";
}

TEST_F(SceneLoaderTest, RequestsOfOneFrameEndInTheLastOne)
{
    loader.LoadScene(Scene::InGame);
    loader.LoadScene(Scene::MainMenu);
    loader.LoadScene(Scene::MainMenu); // already on its way: nothing more
    loop.RunFrame();
    EXPECT_EQ(Shown(), "MainMenu");
    // InGame leaves no entry: a request replaced within the frame is never built, not built and
    // then thrown away.
    EXPECT_EQ(journal, (std::vector<std::string>{"MainMenu created"}));
}

TEST_F(SceneLoaderTest, AnUnregisteredSceneThrowsAndKeepsTheCurrentOne)
{
    loader.LoadScene(Scene::MainMenu);
    loop.RunFrame();
    // The name lookup fails before the current scene is touched, so MainMenu stays up.
    EXPECT_THROW(host.LoadNow("Connecting", app), std::out_of_range);
    EXPECT_EQ(Shown(), "MainMenu");
}

TEST_F(SceneLoaderTest, AFailingInstallerLeavesNoScene)
{
    // This one is registered, so the failure comes later than for an unknown name: MainMenu is
    // already disposed when the installer throws. The host must then clear its scene, its
    // container and the loop's pointer together, leaving no half-built scene behind.
    registry.Register("Broken", nullptr, [](Container&, engine::Scene&) { throw std::logic_error("no collaborator"); });
    loader.LoadScene(Scene::MainMenu);
    loop.RunFrame();
    EXPECT_THROW(host.LoadNow("Broken", app), std::logic_error);
    EXPECT_EQ(Shown(), "none");
    EXPECT_EQ(loop.CurrentScene(), nullptr);
    EXPECT_EQ(host.SceneContainer(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"MainMenu created", "MainMenu disposed"}));
}

TEST_F(SceneLoaderTest, ABlockedHostIgnoresLoadsUntilTheNextDirectLoad)
{
    loader.LoadScene(Scene::MainMenu);
    // Blocking drops the MainMenu request already waiting as well as the InGame one made
    // afterwards, so the frame shows nothing.
    host.Block();
    loader.LoadScene(Scene::InGame);
    loop.RunFrame();
    EXPECT_EQ(Shown(), "none");
    // A direct load works despite the block and lifts it, so the LoadScene after it takes effect
    // at the next frame.
    host.LoadNow("InGame", app);
    loader.LoadScene(Scene::MainMenu);
    loop.RunFrame();
    EXPECT_EQ(Shown(), "MainMenu");
}

} // namespace
} // namespace quadlo::core
