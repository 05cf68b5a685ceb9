#pragma once

// The match overlays on a canvas of their own: the match models, a real turn controller on a
// driven wall clock, the game's sound effects on a silent output and its haptics on a
// recording device, on the frame loop of the headless platform whose manual clock moves
// together with the wall clock. The UI harness drives it: its frames run the input, the turn
// controller, the scene and its animations as the game's frame does.

#include "backend/Models.h"
#include "core/LocalStoreController.h"
#include "core/Signals.h"
#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/anim/Animatable.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/render/Presentation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/Models.h"
#include "match/TurnController.h"
#include "match/WallClock.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/RecordingHapticDevice.h"
#include "platform/headless/SilentAudioOutput.h"
#include "tests/core/StoreFixture.h"
#include "tests/harness/Ui.h"
#include "view/HapticEffects.h"
#include "view/SoundEffects.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quadlo::view::testing {

inline constexpr std::int64_t Second = 1'000'000'000;
// The wall clock when a test starts.
inline constexpr std::int64_t T0 = 1'700'000'000 * Second;

// The application's signals, declared before anything subscribes.
struct DeclaredBus {
    DeclaredBus() { core::DeclareBaseSignals(bus); }
    core::SignalBus bus;
};

class Hud : public DeclaredBus {
public:
    static constexpr double FrameSeconds = 1.0 / 60;

    Hud()
    {
        bus.Subscribe<core::StateNext>(this, [this](const core::StateNext&) { ++stateNexts; });
        bus.Subscribe<core::StateCommand>(this, [this](const core::StateCommand& c) { commands.push_back(c.cmd); });
        bus.Subscribe<core::UIControlEvent>(this,
                                            [this](const core::UIControlEvent& e) { controls.push_back(e.kind); });
        loop.SetScene(&scene);
        ui.Frame(100); // the app has been running a while
        // From now on the wall clock and the turn timers move with the frames, as the
        // application's container ticks them before the scene.
        _tick = loop.AddHook(engine::Phase::AppTick, [this] {
            clock.Advance(time.UnscaledDelta());
            turns.Tick(time.UnscaledDelta());
        });
    }
    ~Hud()
    {
        loop.RemoveHook(_tick);
        loop.SetScene(nullptr);
        bus.UnsubscribeAll(this);
    }
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    // A box of the canvas (or under `parent`) that catches taps.
    engine::Node& Box(const std::string& name, engine::Node* parent = nullptr)
    {
        engine::Node& node = (parent ? *parent : canvasNode).AddChild(name);
        node.AddComponent<engine::ui::Element>().Stretch();
        node.AddComponent<engine::ui::Image>();
        return node;
    }
    engine::ui::Label& Text(const std::string& name, engine::Node* parent = nullptr)
    {
        engine::Node& node = (parent ? *parent : canvasNode).AddChild(name);
        node.AddComponent<engine::ui::Element>();
        return node.AddComponent<engine::ui::Label>();
    }

    // The local player is A of a remote match that starts `startIn` seconds from now with
    // `moveSeconds` per turn and `moves` turns already played, the last one `sinceMove` ago.
    void Match(double startIn, double moveSeconds = 20, int moves = 0, double sinceMove = 0)
    {
        serverGame.IsRemoteGame = true;
        serverGame.LocalPlayer = match::model::ServerGameInfo::LocalPlayerInfo::PlayerA;
        wire::GameInfo record;
        record.gameid = "g-1";
        record.player_a = {"me", static_cast<std::int32_t>(moveSeconds * 1000), 0};
        record.player_b = {"rival", static_cast<std::int32_t>(moveSeconds * 1000), 1};
        record.startTime = clock.Nanoseconds() + static_cast<std::int64_t>(startIn * 1e9);
        record.moveCount = moves;
        record.moveTime = moves > 0 ? clock.Nanoseconds() - static_cast<std::int64_t>(sinceMove * 1e9) : 0;
        record.fee = 50;
        serverGame.GameInfo = record;
        turns.UpdateTimerFromRemote(record);
    }

    void Frame(double seconds = FrameSeconds) { ui.Frame(seconds); }
    // Frames for `seconds`.
    void Run(double seconds) { ui.Run(ui.Frames(static_cast<int>(std::ceil(seconds / FrameSeconds - 1e-9)))); }

    // A finger's tap on the middle of the node, delivered in the next frame.
    void Tap(const engine::Node& node) { ui.Run(ui.Tap(node)); }
    // A press on the node that drags away and lets go back on it, all in the next frame.
    void DragOver(const engine::Node& node)
    {
        const glm::vec2 at = ui.Centre(node);
        ui.Touch(engine::ui::PointerAction::Down, at);
        ui.Touch(engine::ui::PointerAction::Move, at + glm::vec2(200, 0));
        ui.Touch(engine::ui::PointerAction::Move, at);
        ui.Touch(engine::ui::PointerAction::Up, at);
        Frame();
    }

    template <class S>
    void Fire(const S& signal)
    {
        bus.Fire(signal);
    }

    int Count(core::UIControlEvent::Kind kind) const
    {
        int n = 0;
        for (auto k : controls)
            n += k == kind;
        return n;
    }
    bool Ticking() const { return audio.IsLooping(engine::Clip::TickTack); }

    core::testing::TempFolder folder;
    core::LocalStoreController store{folder.Path()};
    platform::HeadlessPlatform platform;
    engine::MainLoop loop{platform};
    engine::render::Presentation presentation{loop};
    engine::Time& time = loop.GetTime();
    match::WallClock clock{match::WallClock::DrivenAt{T0}};
    engine::Random random{7};
    platform::SilentAudioOutput audio;
    SoundEffects sounds{store, audio};
    platform::RecordingHapticDevice hapticDevice;
    HapticEffects haptics{store, hapticDevice};

    match::model::GameTurn turn;
    match::model::GameOver gameOver;
    match::model::ServerGameInfo serverGame;
    match::model::MatchMaking matchMaking;
    match::model::MatchMakingResult result;
    backend::model::Profile profile;
    backend::model::OtherProfile other;
    match::TurnController turns{bus, turn, serverGame, clock, nullptr};

    int stateNexts = 0;
    std::vector<core::StateCmd> commands;
    std::vector<core::UIControlEvent::Kind> controls;

    engine::Scene scene{"Hud"};
    engine::Node& canvasNode = scene.Root().AddChild("Canvas");
    engine::ui::Canvas& canvas = canvasNode.AddComponent<engine::ui::Canvas>();
    harness::Ui ui{{loop, platform, {}}};

private:
    engine::HookId _tick;
};

// A clip of `seconds` that moves its node, so a test can see whether it plays.
inline std::shared_ptr<engine::anim::Clip> Wobble(const std::string& name, float seconds,
                                                  engine::anim::WrapMode wrap = engine::anim::WrapMode::Once)
{
    auto clip = std::make_shared<engine::anim::Clip>(name);
    clip->Position("", {{0, {0, 0, 0}}, {seconds, {0, 10, 0}}});
    clip->SetWrap(wrap);
    return clip;
}

} // namespace quadlo::view::testing
