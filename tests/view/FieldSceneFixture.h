#pragma once

#include "core/Container.h"
#include "core/Signals.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "engine/render/Presentation.h"
#include "match/WallClock.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/RecordingHapticDevice.h"
#include "platform/headless/SilentAudioOutput.h"
#include "tests/core/StoreFixture.h"
#include "view/ObjectTemplates.h"
#include "view/StageDB.h"

#include <functional>
#include <string>
#include <vector>

namespace quadlo::platform {
class RulesLibrary;
}
namespace quadlo::view {
class FieldCubes;
class ShowSelection;
class StageLoader;
} // namespace quadlo::view

namespace quadlo::view::fixtures {

// The match scene "InGame" as the game builds it (its board, markers, panel cubes and stage
// loader, installed with the game's installers and views) over an application-wide container
// with the real rules library, a driven frame and wall clock, and headless sound and haptics
// that record what was asked. The stage catalogue and its fields are the game's unless a test
// brings its own.
class FieldScene {
public:
    static constexpr double FrameSeconds = 1.0 / 60;
    static constexpr std::int64_t StartOfTest = 1'700'000'000'000'000'000;

    // A field a test authors: fills the root of the stage's field object.
    using FieldBuild = std::function<void(engine::Node& root, const Stage& stage)>;
    struct TestField {
        Stage stage;
        FieldBuild build;
    };

    // Adds to the scene as its author would, before the scene's services start.
    using Author = std::function<void(engine::Scene&)>;

    // The game's catalogue and fields, on stage `currentStage`.
    explicit FieldScene(int currentStage = 0);
    // Only these stages and fields, on the first of them.
    explicit FieldScene(std::vector<TestField> fields, Author author = {});
    ~FieldScene();
    FieldScene(const FieldScene&) = delete;
    FieldScene& operator=(const FieldScene&) = delete;

    static platform::RulesLibrary& Library();
    static Stage Flat(int id, int columns, int height);
    static Stage Ring(int id, int columns, int height);

    template <class T>
    T& Get()
    {
        return game.Resolve<T>();
    }
    core::SignalBus& Bus() { return game.Resolve<core::SignalBus>(); }
    FieldCubes& Cubes();
    ShowSelection& Markers();
    StageLoader& Loader();
    engine::Node& Find(const std::string& path);

    void Frame(double seconds = FrameSeconds);
    void Run(double seconds);
    // Turns the camera (as the player does) until `column` is aimed at.
    void Aim(int column);
    // Aims, lets the aim rest and taps.
    void Play(int column);

    int Changes(core::ModelChange::Kind kind) const;
    std::vector<core::ModelChange::Kind> changes;

    core::testing::TempFolder folder;
    platform::HeadlessPlatform platform{
        {platform::HeadlessPlatform::Clock::Manual, 0, 60, platform::HeadlessPlatform::DefaultDevice()}};
    engine::MainLoop loop{platform};
    engine::render::Presentation presentation{loop};
    match::WallClock clock{match::WallClock::DrivenAt{StartOfTest}};
    platform::SilentAudioOutput audio;
    platform::RecordingHapticDevice haptics;
    core::Container app;
    core::Container game{app};
    // Goes before the scene container, as the scene host does it: views leave its bus as they go.
    engine::Scene scene{"InGame"};

private:
    void Start(int currentStage, std::function<void(core::Container&)> catalogue, const Author& author);

    engine::HookId _appTick;
    engine::HookId _sceneTick;
};

} // namespace quadlo::view::fixtures
