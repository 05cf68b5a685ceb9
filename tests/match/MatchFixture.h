#pragma once

#include "core/Container.h"
#include "core/LocalStoreController.h"
#include "core/Signals.h"
#include "engine/Component.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "engine/ui/Input.h"
#include "match/IBoardView.h"
#include "match/ISelectionMarkers.h"
#include "match/IServerClockOffset.h"
#include "match/Models.h"
#include "match/WallClock.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/RecordingHapticDevice.h"
#include "platform/headless/SilentAudioOutput.h"
#include "tests/core/StoreFixture.h"
#include "tests/harness/Ui.h"
#include "view/StageDB.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quadlo::platform {
class RulesLibrary;
}

namespace quadlo::match {
class UITouchDetector;
}

namespace quadlo::match::fixture {

// The field's cubes as a player would see them. Stands in for the field view, which the
// controllers only reach through IBoardView.
class RecordingBoard final : public engine::ClonableComponent<RecordingBoard>, public IBoardView {
public:
    struct Cube {
        core::MoveAdded move;
        bool animate = false;
    };
    void AddMove(const core::MoveAdded& move, bool animate) override { cubes.push_back({move, animate}); }
    void Clear() override
    {
        cubes.clear();
        ++clears;
    }
    void ShowGameOverCombo(int playerIdx, const wire::Combo& combo) override { lit.emplace_back(playerIdx, combo); }

    std::vector<core::Move> Shown() const;

    std::vector<Cube> cubes;
    int clears = 0;
    std::vector<std::pair<int, wire::Combo>> lit;
};

// The markers of the aimed column as shown.
class RecordingMarkers final : public engine::ClonableComponent<RecordingMarkers>, public ISelectionMarkers {
public:
    void UpdateColum(int height) override
    {
        columnShown = true;
        columnHeight = height;
        wire.reset();
    }
    void UpdateWire(int y) override { wire = y; }
    void HideAll() override
    {
        columnShown = false;
        wire.reset();
    }

    bool columnShown = false;
    int columnHeight = 0;
    std::optional<int> wire; // where the landing marker is shown, if it is
};

// The clock offset as measured against the server, for the timers.
struct FixedOffset final : IServerClockOffset {
    double OffsetToServer() const override { return seconds; }
    double seconds = 0;
};

// One match scene built by the game's installers over an application-wide container with the
// real rules library, wall clock, sounds and haptics (headless outputs), a driven frame clock
// and a field of `stage` whose board and markers are recorded.
class MatchScene {
public:
    enum class Kind { Stage, Tutorial };
    static constexpr std::int64_t StartOfTest = 1'700'000'000'000'000'000; // wall clock, ns
    static constexpr double FrameSeconds = 1.0 / 60;

    explicit MatchScene(view::Stage field = {}, Kind kind = Kind::Stage);
    ~MatchScene();
    MatchScene(const MatchScene&) = delete;
    MatchScene& operator=(const MatchScene&) = delete;

    static platform::RulesLibrary& Library();
    static view::Stage Flat(int columns, int height, int moveTimeMs = 20000);
    static view::Stage Ring(int columns, int height, int moveTimeMs = 20000);

    template <class T>
    T& Get()
    {
        return game.Resolve<T>();
    }
    core::SignalBus& Bus() { return game.Resolve<core::SignalBus>(); }

    // Frames of FrameSeconds until `seconds` of frame and wall clock have passed.
    void Run(double seconds);
    void Frame(double seconds = FrameSeconds);
    // Turns the camera (as the player does) until `column` is aimed at.
    void Aim(int column);
    // Aims, lets the aim rest and taps.
    void Play(int column);
    void Drop() { Bus().Fire(core::GameInput{}); }
    // One pointer report or key change, then a frame.
    void Touch(int pointerId, engine::ui::PointerAction action, glm::vec2 position);
    void Key(engine::ui::Key key, bool down);

    // A record of this stage between "me" (player A, or B when `localIsB`) and "them", started
    // `startIn` seconds from now on the server's clock, with these moves.
    wire::GameInfo Record(std::vector<wire::GameMove> moves, double startIn = -1, bool localIsB = false) const;
    // Applies a record as the server-sync controller does after a fetch.
    void Apply(const wire::GameInfo& record);
    std::int64_t WallNow() const { return clock.Nanoseconds(); }

    // What was announced since the scene started.
    int Changes(core::ModelChange::Kind kind) const;
    int ShowGameOvers() const;
    std::vector<core::MoveAdded> added;
    std::vector<core::ModelChange::Kind> changes;
    std::vector<core::UIControlEvent::Kind> controls;
    int restrictionTriggers = 0;

    view::Stage stage;
    core::testing::TempFolder folder;
    platform::HeadlessPlatform platform{
        {platform::HeadlessPlatform::Clock::Manual, 0, 60, platform::HeadlessPlatform::DefaultDevice()}};
    engine::MainLoop loop{platform};
    WallClock clock{WallClock::DrivenAt{StartOfTest}};
    FixedOffset offset;
    platform::SilentAudioOutput audio;
    platform::RecordingHapticDevice haptics;
    core::Container app;
    engine::Scene scene{"InGame"};
    RecordingBoard* board = nullptr;
    RecordingMarkers* markers = nullptr;
    UITouchDetector* touch = nullptr; // a touch area over the whole screen
    core::Container game{app};
    // Gestures on the scene's screen; its frames move the wall clock with the frame clock.
    harness::Ui ui{{loop, platform, [this](double seconds) { Frame(seconds); }}};

private:
    engine::HookId _appTick;
    engine::HookId _sceneTick;
};

} // namespace quadlo::match::fixture
