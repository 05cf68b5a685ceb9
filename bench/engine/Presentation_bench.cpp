/*
 * Measures the presentation layer on scenes built in code: drawing a list screen, sending taps to
 * it, and stepping the animations of a match-like scene. The two list benchmarks share ListScreen,
 * which builds and lays out its node tree once, outside the timed loop. Time is driven by hand
 * rather than by a real clock, and only the animation benchmark advances it.
 */
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/StackLayout.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace quadlo::engine {
namespace {

// A friends screen: a scroll area over a list of `entries` rows, each a background, a flag,
// a name and a challenge button (five elements a row), at half the reference size.
struct ListScreen {
    // Builds from the outside in: canvas, view, list, then the rows. The order matters where a
    // later step needs an earlier one, as the scroll area needs the list node and the layout needs
    // its rows.
    explicit ListScreen(int entries)
    {
        Node& canvasNode = scene.Root().AddChild("Canvas");
        canvas = &canvasNode.AddComponent<ui::Canvas>();
        canvas->SetScreen({540, 960});
        Node& view = canvasNode.AddChild("View");
        view.AddComponent<ui::Element>().Stretch(0, 200, 0, 200);
        view.AddComponent<ui::Image>();
        auto& scroll = view.AddComponent<ui::ScrollArea>();
        Node& list = view.AddChild("List");
        // The list starts with height 0; the stack layout is set to fit its content, so the height
        // follows from the rows.
        list.AddComponent<ui::Element>().Place({0, 1}, {0, 0}, {1080, 0}, {0, 1});
        auto& stack = list.AddComponent<ui::StackLayout>();
        stack.SetFitContent(true);
        scroll.SetContent(&list);
        for (int i = 0; i < entries; ++i) {
            Node& row = list.AddChild("Friend " + std::to_string(i));
            row.AddComponent<ui::Element>().SetSizeDelta({1080, 160});
            row.AddComponent<ui::Image>();
            Node& flag = row.AddChild("Flag");
            flag.AddComponent<ui::Element>().Place({0, 0.5f}, {80, 0}, {100, 70});
            flag.AddComponent<ui::Image>(render::Picture{"flag-de"});
            Node& name = row.AddChild("Name");
            name.AddComponent<ui::Element>().Place({0, 0.5f}, {400, 0}, {500, 80});
            name.AddComponent<ui::Label>("Player " + std::to_string(i));
            Node& button = row.AddChild("Challenge");
            button.AddComponent<ui::Element>().Place({1, 0.5f}, {-150, 0}, {220, 100});
            button.AddComponent<ui::Image>();
            button.AddComponent<ui::Button>();
            Node& caption = button.AddChild("Caption");
            caption.AddComponent<ui::Element>().Stretch();
            caption.AddComponent<ui::Label>("Play");
        }
        // Applied once all rows exist, so that the layout covers every one of them before anything
        // is timed.
        stack.Apply();
        events.SetRoots({&scene.Root()});
    }

    // Declared before events, which is constructed with a reference to it.
    Time time = Time::Driven();
    Scene scene{"Friends"};
    ui::Canvas* canvas = nullptr;
    ui::EventSystem events{time};
};

void DrawList(benchmark::State& state)
{
    ListScreen screen(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.canvas->DrawList());
    // Counts five elements a row: background, flag, name, button and caption. With 20 rows that is
    // 100 items an iteration; the canvas and the view are left out.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 5);
}
BENCHMARK(DrawList)->Arg(20)->Arg(100);

void TapThroughTheEventSystem(benchmark::State& state)
{
    ListScreen screen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Down and Up share pointer 0 and the same position, so each iteration is a complete tap
        // without a drag and leaves no pointer held for the next.
        screen.events.Dispatch(ui::PointerInput{0, ui::PointerAction::Down, {470, 700}});
        screen.events.Dispatch(ui::PointerInput{0, ui::PointerAction::Up, {470, 700}});
    }
}
BENCHMARK(TapThroughTheEventSystem)->Arg(20)->Arg(100);

// A match scene: `cubes` cube nodes, each with an animation player holding a looping clip of
// three tracks, half of them playing, and ten dust effects of 100 live particles.
void AnimationStep(benchmark::State& state)
{
    Scene scene("InGame");
    auto clip = std::make_shared<anim::Clip>("Bob");
    // One clip is shared by all cubes through the shared pointer, so more cubes add players but no
    // further key data.
    clip->Position("", {{0.0f, {0, 0, 0}}, {0.5f, {0, 0.2f, 0}}, {1.0f, {0, 0, 0}}})
        .Scale("", {{0.0f, {1, 1, 1}}, {1.0f, {1.1f, 1.1f, 1.1f}}})
        .Rotation("", {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}})
        .SetWrap(anim::WrapMode::Loop);
    for (int i = 0; i < state.range(0); ++i) {
        Node& cube = scene.Root().AddChild("Cube");
        auto& animation = cube.AddComponent<anim::Animation>();
        animation.AddClip(clip);
        // Even indexes play: of 64 cubes, 32 move and 32 only hold the clip, which keeps the cost
        // of idle players in the measurement.
        if (i % 2 == 0)
            animation.Play("Bob");
    }
    fx::ParticleSettings dust;
    dust.looping = true;
    // 100 particles a second, each living 1 s, balance at about 100 alive. Emit(100) below starts
    // at that level, so the first iterations are not cheaper than later ones.
    dust.rateOverTime = 100;
    dust.startLifetime = fx::Range::Of(1.0f);
    for (int i = 0; i < 10; ++i) {
        auto& effect = scene.Root().AddChild("Dust").AddComponent<fx::ParticleSystem>(dust);
        effect.Emit(100);
        effect.Play();
    }
    Time time = Time::Driven();
    for (auto _ : state) {
        // A fixed step of 1/60 s makes the work independent of the machine's speed: 60 iterations
        // take the one-second clip through one loop. The clock is advanced before BeginFrame, and
        // the tree is animated after both.
        time.Advance(1.0 / 60.0);
        time.BeginFrame();
        anim::AnimateTree(scene.Root(), time);
    }
}
BENCHMARK(AnimationStep)->Arg(64)->Arg(256);

} // namespace
} // namespace quadlo::engine
