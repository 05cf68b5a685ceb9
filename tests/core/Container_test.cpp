#include "core/Container.h"

#include "core/Signals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quadlo::core {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Journal = std::vector<std::string>;

// A service that writes its life (created, initialised, ticked, disposed, destroyed) into a
// journal shared by the test.
class Service : public ITickable, public IInitializable, public IDisposable {
public:
    Service(std::string name, Journal& journal) : _name(std::move(name)), _journal(journal)
    {
        _journal.push_back("new " + _name);
    }
    ~Service() override { _journal.push_back("delete " + _name); }

    void Tick(double) override { _journal.push_back("tick " + _name); }
    void Initialize() override { _journal.push_back("init " + _name); }
    void Dispose() override { _journal.push_back("dispose " + _name); }

    const std::string& Name() const { return _name; }

private:
    std::string _name;
    Journal& _journal;
};

// Distinct service types, so that each can have its own binding.
template <int N>
class S : public Service {
public:
    using Service::Service;
};

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};

class Greeter : public IGreeter {
public:
    explicit Greeter(std::string url) : _url(std::move(url)) {}
    std::string Greet() const override { return "hello from " + _url; }

private:
    std::string _url;
};

class LoudGreeter : public IGreeter {
public:
    std::string Greet() const override { return "HELLO"; }
};

// Passive model: default-constructed without factory.
struct Counter {
    int value = 0;
};

template <class T>
auto Make(Journal& journal, const char* name)
{
    return [&journal, name](Container&) { return std::make_unique<T>(name, journal); };
}

TEST(Container, CreatesEagerBindingsAtStartAndLazyOnesOnFirstRequest)
{
    Journal journal;
    Container c;
    c.Bind<S<1>>().AsSelf().Lazy().From(Make<S<1>>(journal, "lazy"));
    c.Bind<S<2>>().AsSelf().Eager().From(Make<S<2>>(journal, "eager"));
    c.Start();
    EXPECT_THAT(journal, ElementsAre("new eager"));

    S<1>& lazy = c.Resolve<S<1>>();
    EXPECT_EQ(&lazy, &c.Resolve<S<1>>()); // single instance
    EXPECT_THAT(journal, ElementsAre("new eager", "new lazy"));
}

TEST(Container, BindingWithHooksIsCreatedAtStartAndHooksRunInOrder)
{
    Journal journal;
    {
        Container c;
        c.Bind<S<1>>().AsSelf().WithInterfaces<ITickable>().From(Make<S<1>>(journal, "ticking"));
        c.Bind<S<2>>().AsSelf().Eager().From(Make<S<2>>(journal, "plain")); // hooks not declared
        c.Bind<S<3>>().AsSelf().WithInterfaces<IInitializable, IDisposable>().From(Make<S<3>>(journal, "init"));
        c.Bind<S<4>>().AsSelf().WithInterfaces<ITickable, IInitializable, IDisposable>().Eager().From(
            Make<S<4>>(journal, "all"));
        c.Start();
        c.Tick(0.02);
        c.Tick(0.02);
    }

    EXPECT_THAT(journal,
                ElementsAre("new ticking", "new plain", "new init", "new all", //
                            "init init", "init all", //
                            "tick ticking", "tick all", "tick ticking", "tick all", "dispose all", "dispose init", //
                            "delete all", "delete init", "delete plain", "delete ticking"));
}

TEST(Container, EagerServiceIsCreatedAfterItsLazyCollaboratorAndInitializeSeesEveryEagerService)
{
    Journal journal;
    struct Uses : Service {
        Uses(Journal& j, S<1>& dep) : Service("user", j), dep(dep) {}
        S<1>& dep;
    };
    Container c;
    c.Bind<Uses>().AsSelf().WithInterfaces<IInitializable>().From(
        [&](Container& c) { return std::make_unique<Uses>(journal, c.Resolve<S<1>>()); });
    c.Bind<S<1>>().AsSelf().From(Make<S<1>>(journal, "dep"));
    c.Bind<S<2>>().AsSelf().Eager().From(Make<S<2>>(journal, "late"));
    c.Start();

    EXPECT_THAT(journal, ElementsAre("new dep", "new user", "new late", "init user"));
}

TEST(Container, ResolvesTheSameInstanceUnderSelfAndEveryInterface)
{
    Container c;
    c.Bind<Greeter>().AsSelf().WithInterfaces<IGreeter>().From(
        [](Container&) { return std::make_unique<Greeter>("https://api.example"); });
    c.Bind<Counter>().AsSelf();
    c.Start();

    EXPECT_EQ(&c.Resolve<IGreeter>(), static_cast<IGreeter*>(&c.Resolve<Greeter>()));
    EXPECT_EQ(c.Resolve<IGreeter>().Greet(), "hello from https://api.example");
    EXPECT_EQ(c.Resolve<Counter>().value, 0);
}

TEST(Container, InterfaceOnlyBindingIsNotRequestableAsItsClass)
{
    Container c;
    c.Bind<Greeter>().WithInterfaces<IGreeter>().From([](Container&) { return std::make_unique<Greeter>("x"); });
    c.Start();

    EXPECT_NO_THROW(c.Resolve<IGreeter>());
    EXPECT_EQ(c.TryResolve<Greeter>(), nullptr);
}

TEST(Container, ProgrammingErrorsThrowAndNameTheType)
{
    struct Case {
        const char* what;
        std::function<void(Container&)> act;
        const char* message;
    };
    struct Loop {
        explicit Loop(Loop*) {}
    };
    const Case cases[] = {
        {"missing binding",
         [](Container& c) {
             c.Start();
             c.Resolve<Greeter>();
         },
         "Greeter"},
        {"missing collaborator at start",
         [](Container& c) {
             c.Bind<Counter>().AsSelf().Eager().From([](Container& c) {
                 c.Resolve<IGreeter>();
                 return std::make_unique<Counter>();
             });
             c.Start();
         },
         "IGreeter"},
        {"circular dependency",
         [](Container& c) {
             c.Bind<Loop>().AsSelf().From([](Container& c) { return std::make_unique<Loop>(&c.Resolve<Loop>()); });
             c.Start();
             c.Resolve<Loop>();
         },
         "Loop"},
        {"type bound twice",
         [](Container& c) {
             c.Bind<Counter>().AsSelf();
             c.Bind<Counter>().AsSelf();
         },
         "Counter"},
        {"interface declared by two bindings",
         [](Container& c) {
             c.Bind<Greeter>().WithInterfaces<IGreeter>().From(
                 [](Container&) { return std::make_unique<Greeter>("a"); });
             c.Bind<LoudGreeter>().WithInterfaces<IGreeter>();
             c.Start();
             c.Resolve<IGreeter>();
         },
         "IGreeter"},
        {"binding without key",
         [](Container& c) {
             c.Bind<Counter>().Eager();
             c.Start();
         },
         "Counter"},
        {"binding without factory",
         [](Container& c) {
             c.Bind<Greeter>().AsSelf();
             c.Start();
             c.Resolve<Greeter>();
         },
         "Greeter"},
        {"binding after start",
         [](Container& c) {
             c.Start();
             c.Bind<Counter>().AsSelf();
         },
         "Counter"},
    };
    for (const Case& k : cases) {
        Container c;
        try {
            k.act(c);
            ADD_FAILURE() << k.what << ": no exception";
        } catch (const std::logic_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(k.message)) << k.what;
        }
    }
}

TEST(Container, SceneInstanceIsInitialisedAtStartBeforeAnyTickAndNotDeleted)
{
    Journal journal;
    struct View : Service {
        using Service::Service;
        void Init(Counter& counter) { this->counter = &counter; }
        Counter* counter = nullptr;
    };
    View view("view", journal);
    {
        Container c;
        c.Bind<S<1>>().AsSelf().WithInterfaces<ITickable>().From(Make<S<1>>(journal, "ticker"));
        c.BindInstance(view).AsSelf().WithInterfaces<IDisposable>().WithInit([&](View& v, Container& c) {
            journal.push_back("Init view");
            v.Init(c.Resolve<Counter>());
        });
        c.Bind<Counter>().AsSelf(); // bound after the view: Init still finds it
        c.Start();
        EXPECT_EQ(view.counter, &c.Resolve<Counter>());
        EXPECT_EQ(&c.Resolve<View>(), &view);
        c.Tick(0.02);
    }

    EXPECT_THAT(journal,
                ElementsAre("new view", "new ticker", "Init view", "tick ticker", "dispose view", "delete ticker"));
}

TEST(Container, InitRunsRightAfterCreationOfAFactoryObject)
{
    Journal journal;
    Container c;
    c.Bind<S<1>>().AsSelf().From(Make<S<1>>(journal, "keys")).WithInit([&](S<1>& s, Container&) {
        journal.push_back("Init " + s.Name());
    });
    c.Start();
    c.Resolve<S<1>>();

    EXPECT_THAT(journal, ElementsAre("new keys", "Init keys"));
}

TEST(Container, RootObjectsAreHandedToTheHookAndDetachedBeforeDestruction)
{
    Journal journal;
    std::string nodeName;
    Container app;
    app.SetRootObjectHook([&](const RootObject& root) -> std::function<void()> {
        EXPECT_EQ(root.As<S<2>>(), nullptr);
        journal.push_back("attach " + root.As<S<1>>()->Name());
        nodeName = root.name;
        return [&journal] { journal.push_back("detach"); };
    });
    {
        Container scene(app); // inherits the hook
        scene.Bind<S<1>>().AsSelf().AsRootObject().Eager().From(Make<S<1>>(journal, "keys"));
        scene.Start();
    }

    EXPECT_THAT(journal, ElementsAre("new keys", "attach keys", "detach", "delete keys"));
    EXPECT_THAT(nodeName, HasSubstr("S<1>"));
}

// A scene service subscribed to a signal through the bus of its own container.
class SceneListener {
public:
    SceneListener(SignalBus& bus, Journal& journal, std::string name) : _journal(journal), _name(std::move(name))
    {
        bus.Subscribe<GameStart>(this, &SceneListener::OnGameStart);
    }

private:
    void OnGameStart() { _journal.push_back(_name); }

    Journal& _journal;
    std::string _name;
};

class ChildContainerTest : public ::testing::Test {
protected:
    ChildContainerTest()
    {
        DeclareBaseSignals(app.Resolve<SignalBus>());
        app.Bind<S<1>>().AsSelf().WithInterfaces<ITickable, IDisposable>().From(Make<S<1>>(journal, "app"));
        app.Bind<SceneListener>().AsSelf().Eager().From([this](Container& c) {
            return std::make_unique<SceneListener>(c.Resolve<SignalBus>(), journal, "app hears");
        });
        app.Start();
    }

    std::unique_ptr<Container> LoadScene(const std::string& name)
    {
        auto scene = std::make_unique<Container>(app);
        scene->Bind<S<2>>().AsSelf().WithInterfaces<ITickable, IDisposable>().From(Make<S<2>>(journal, name.c_str()));
        scene->Bind<SceneListener>().AsSelf().Eager().From([this, name](Container& c) {
            return std::make_unique<SceneListener>(c.Resolve<SignalBus>(), journal, name + " hears");
        });
        scene->Start();
        return scene;
    }

    Journal journal;
    Container app;
};

TEST_F(ChildContainerTest, ChildResolvesThroughItsParentButNotTheReverse)
{
    auto scene = LoadScene("menu");

    EXPECT_EQ(&scene->Resolve<S<1>>(), &app.Resolve<S<1>>());
    EXPECT_EQ(app.TryResolve<S<2>>(), nullptr);
    EXPECT_NE(&scene->Resolve<SceneListener>(), &app.Resolve<SceneListener>()); // a child may shadow
    EXPECT_NE(&scene->Resolve<SignalBus>(), &app.Resolve<SignalBus>());
}

TEST_F(ChildContainerTest, TickCoversOnlyTheContainersOwnServices)
{
    auto scene = LoadScene("menu");
    journal.clear();

    app.Tick(0.02);
    scene->Tick(0.02);

    EXPECT_THAT(journal, ElementsAre("tick app", "tick menu"));
}

TEST_F(ChildContainerTest, NewSceneReplacesTheOldSceneServicesAndSubscriptions)
{
    auto scene = LoadScene("menu");
    app.Resolve<SignalBus>().Fire(GameStart{});
    scene = LoadScene("match"); // the old scene ends once the new one is built
    journal.clear();

    app.Resolve<SignalBus>().Fire(GameStart{});
    scene->Resolve<SignalBus>().Fire(GameStart{});
    scene->Tick(0.02);

    EXPECT_THAT(journal, ElementsAre("app hears", "match hears", "app hears", "match hears", "tick match"));
}

TEST_F(ChildContainerTest, DiscardingAChildDisposesOnlyItsServices)
{
    auto scene = LoadScene("menu");
    journal.clear();

    scene.reset();

    EXPECT_THAT(journal, ElementsAre("dispose menu", "delete menu"));
    EXPECT_NO_THROW(app.Resolve<S<1>>());
}

TEST_F(ChildContainerTest, DiscardingTheParentDiscardsItsChildrenFirst)
{
    auto scene = LoadScene("menu");
    journal.clear();

    app.Dispose();

    EXPECT_THAT(journal, ElementsAre("dispose menu", "delete menu", "dispose app", "delete app"));
    EXPECT_TRUE(scene->IsDisposed());
    EXPECT_EQ(scene->Parent(), nullptr);
    EXPECT_THROW(scene->Resolve<S<2>>(), std::logic_error);
    scene.reset(); // destroying the discarded child afterwards is harmless
}

TEST_F(ChildContainerTest, SignalDeclaredInASceneEndsWithIt)
{
    auto scene = LoadScene("tutorial");
    DeclareRestrictionTrigger(scene->Resolve<SignalBus>());
    EXPECT_NO_THROW(scene->Resolve<SignalBus>().Subscribe<RestrictionTrigger>(this, [](const RestrictionTrigger&) {}));
    EXPECT_THROW(app.Resolve<SignalBus>().Fire(RestrictionTrigger{}), std::logic_error);

    scene = LoadScene("match");

    EXPECT_THROW(scene->Resolve<SignalBus>().Fire(RestrictionTrigger{}), std::logic_error);
}

TEST(Container, BusOfADiscardedSceneStaysSafeForTeardownCodeAfterTheParentIsGone)
{
    auto app = std::make_unique<Container>();
    DeclareBaseSignals(app->Resolve<SignalBus>());
    app->Start();
    auto scene = std::make_unique<Container>(*app);
    scene->Start();
    SignalBus& bus = scene->Resolve<SignalBus>();
    int calls = 0;
    auto count = [&](const GameStart&) { ++calls; };
    bus.Subscribe<GameStart>(&calls, count);

    app.reset(); // a full restart discards the scene with the application
    bus.Unsubscribe<GameStart>(&calls);
    bus.Subscribe<GameStart>(&calls, count);
    bus.Fire(GameStart{});
    scene.reset();

    EXPECT_EQ(calls, 0);
}

TEST(Container, ServiceDiscardedMidTickIsNotTickedAgain)
{
    Journal journal;
    struct Quitter : ITickable {
        explicit Quitter(Container& c) : c(c) {}
        void Tick(double) override { c.Dispose(); }
        Container& c;
    };
    Container c;
    c.Bind<Quitter>().WithInterfaces<ITickable>().From([](Container& c) { return std::make_unique<Quitter>(c); });
    c.Bind<S<1>>().AsSelf().WithInterfaces<ITickable>().From(Make<S<1>>(journal, "after"));
    c.Start();
    journal.clear();

    c.Tick(0.02);

    EXPECT_THAT(journal, ElementsAre("delete after"));
}

} // namespace
} // namespace quadlo::core
