/*
 * Times the generation of pictures and meshes by name, in milliseconds: the full set, the handful
 * one match uses, and one name prefix at a time. Each benchmark prepares its names and its
 * GeneratedAssets object before the timed loop, so neither is measured. One object serves all
 * iterations of a run.
 */
#include "app/scenes/art/GeneratedAssets.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using quadlo::app::scenes::art::GeneratedAssets;

// Everything at once: the worst case, when a renderer asks for every name at start-up.
void GenerateEverything(benchmark::State& state)
{
    const auto pictures = GeneratedAssets::PictureNames();
    const auto meshes = GeneratedAssets::MeshNames();
    GeneratedAssets assets;
    for (auto _ : state) {
        for (const auto& name : pictures)
            benchmark::DoNotOptimize(assets.Picture(name));
        // Meshes have their own name list and call, so both loops are needed to cover the full
        // set.
        for (const auto& name : meshes)
            benchmark::DoNotOptimize(assets.Mesh(name));
    }
    // The counters tell how many names one iteration covers, so that times stay comparable when
    // the set grows.
    state.counters["pictures"] = static_cast<double>(pictures.size());
    state.counters["meshes"] = static_cast<double>(meshes.size());
}
BENCHMARK(GenerateEverything)->Unit(benchmark::kMillisecond);

// What a match needs: two skins, their meshes, one stage's backdrop and the field's shapes.
void GenerateOneMatch(benchmark::State& state)
{
    GeneratedAssets assets;
    for (auto _ : state) {
        for (const char* name : {"cube/saturn", "cube/cheese", "background/galaxy", "fx/dust", "fx/glow"})
            benchmark::DoNotOptimize(assets.Picture(name));
        for (const char* name :
             {"mesh/cube/saturn", "mesh/cube/cheese", "mesh/plate", "mesh/marker", "mesh/base-ring/11/2.6"})
            benchmark::DoNotOptimize(assets.Mesh(name));
    }
}
BENCHMARK(GenerateOneMatch)->Unit(benchmark::kMillisecond);

// Each kind of picture apart, to see where the time goes.
void GenerateKind(benchmark::State& state, std::string prefix)
{
    std::vector<std::string> names;
    // rfind from position 0 can match only at the start, which makes this a prefix test: "cube/"
    // takes "cube/saturn" but would not take "mesh/cube/saturn".
    for (const auto& name : GeneratedAssets::PictureNames())
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    GeneratedAssets assets;
    for (auto _ : state)
        for (const auto& name : names)
            benchmark::DoNotOptimize(assets.Picture(name));
    // A prefix that matches no name would time an empty loop; this counter then shows 0.
    state.counters["pictures"] = static_cast<double>(names.size());
}
// The second argument only labels the run; the string after it is the prefix passed to
// GenerateKind.
BENCHMARK_CAPTURE(GenerateKind, skins, std::string("cube/"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GenerateKind, backgrounds, std::string("background/"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GenerateKind, previews, std::string("preview/"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GenerateKind, flags, std::string("flag/"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GenerateKind, emojis, std::string("emoji/"))->Unit(benchmark::kMillisecond);

} // namespace
