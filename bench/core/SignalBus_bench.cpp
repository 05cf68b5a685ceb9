// Signal delivery cost: MoveAdded and ModelChange reach a dozen subscribers several times a frame.
#include "core/SignalBus.h"
#include "core/Signals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace quadlo::core;

// The running sum gives each delivery a small effect that the benchmark can read afterwards.
struct Receiver {
    void OnMoveAdded(const MoveAdded& s) { sum += s.y; }
    int sum = 0;
};

void FireToSubscribers(benchmark::State& state)
{
    SignalBus root;
    DeclareBaseSignals(root);
    SignalBus scene(root);
    // Sized once up front: the buses are given the addresses of the elements, which must not move.
    std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
    // Even indexes go to root, odd ones to scene: 12 receivers split six and six, while a single
    // one sits on root.
    for (std::size_t i = 0; i < receivers.size(); ++i)
        (i % 2 ? scene : root).Subscribe<MoveAdded>(&receivers[i], &Receiver::OnMoveAdded);
    const MoveAdded signal{false, Move{0, 3}, 1};
    for (auto _ : state)
        scene.Fire(signal);
    benchmark::DoNotOptimize(receivers.front().sum);
}
BENCHMARK(FireToSubscribers)->Arg(1)->Arg(12)->Arg(64);

void SubscribeAndUnsubscribe(benchmark::State& state)
{
    SignalBus bus;
    DeclareBaseSignals(bus);
    // These twelve stay subscribed, so adding and removing r is timed on a bus already in use.
    std::vector<Receiver> others(12);
    for (auto& r : others)
        bus.Subscribe<MoveAdded>(&r, &Receiver::OnMoveAdded);
    Receiver r;
    for (auto _ : state) {
        bus.Subscribe<MoveAdded>(&r, &Receiver::OnMoveAdded);
        bus.Unsubscribe<MoveAdded>(&r, &Receiver::OnMoveAdded);
    }
}
BENCHMARK(SubscribeAndUnsubscribe);

} // namespace
