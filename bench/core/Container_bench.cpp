// Resolution cost: services resolve their collaborators in factories, installers on scene loads.
#include "core/Container.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using quadlo::core::Container;

// Each N makes a separate type, so one template supplies as many distinct bindings as needed.
template <int N>
struct Model {
    int value = N;
};

class IApi {
public:
    virtual ~IApi() = default;
    virtual int Call() const = 0;
};

class Api : public IApi {
public:
    int Call() const override { return 1; }
};

// An application-wide container of about the size the game installs, and one scene under it.
struct Fixture {
    // Binds Model<0> to Model<59> and then Api, 61 bindings in all, before either container
    // starts.
    Fixture()
    {
        Bind<0>();
        app.Bind<Api>().AsSelf().WithInterfaces<IApi>();
        app.Start();
        scene.Start();
    }

    template <int N>
    void Bind()
    {
        // Ends the recursion at compile time: for N = 60 the body is discarded, so Bind<61> is
        // never instantiated.
        if constexpr (N < 60) {
            app.Bind<Model<N>>().AsSelf();
            Bind<N + 1>();
        }
    }

    Container app;
    // Declared after app because it is built on it; it is also destroyed first.
    Container scene{app};
};

void ResolveInOwnContainer(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(&f.app.Resolve<Model<30>>());
}
BENCHMARK(ResolveInOwnContainer);

void ResolveInterfaceThroughSceneContainer(benchmark::State& state)
{
    Fixture f;
    // The scene binds nothing itself, so IApi has to come from app.
    for (auto _ : state)
        benchmark::DoNotOptimize(&f.scene.Resolve<IApi>());
}
BENCHMARK(ResolveInterfaceThroughSceneContainer);

void BuildAndDiscardSceneContainer(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        Container scene(f.app);
        // 100 and 101 lie outside app's 0 to 59, so these types are bound only here.
        scene.Bind<Model<100>>().AsSelf().Eager();
        scene.Bind<Model<101>>().AsSelf().Eager();
        scene.Start();
        benchmark::DoNotOptimize(&scene.Resolve<Model<30>>());
    }
}
BENCHMARK(BuildAndDiscardSceneContainer);

} // namespace
