#pragma once

// The match overlays on a canvas of their own: the match models, a real turn controller on a
// driven wall clock, the game's sound effects on a silent output and its haptics on a
// recording device, and a driven frame clock that moves together with the wall clock. Frames
// run the scene, its animations and the turn controller as the game's frame does.

#include "backend/Models.h"
#include "core/LocalStoreController.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/anim/Animatable.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/Models.h"
#include "match/TurnController.h"
#include "match/WallClock.h"
#include "platform/headless/RecordingHapticDevice.h"
#include "platform/headless/SilentAudioOutput.h"
#include "tests/core/StoreFixture.h"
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
        events.SetRoots({&scene.Root()});
        time.Advance(100); // the app has been running a while
        time.BeginFrame();
    }
    ~Hud() { bus.UnsubscribeAll(this); }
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

    void Frame(double seconds = FrameSeconds)
    {
        time.Advance(seconds);
        time.BeginFrame();
        clock.Advance(seconds);
        events.BeginFrame();
        turns.Tick(seconds);
        scene.Update(time);
        engine::anim::AnimateTree(scene.Root(), time);
        scene.FlushDestroyed();
    }
    // Frames for `seconds`.
    void Run(double seconds)
    {
        const int frames = static_cast<int>(std::ceil(seconds / FrameSeconds - 1e-9));
        for (int i = 0; i < frames; ++i)
            Frame();
    }

    // A tap on the middle of the node's rect, as a finger gives it.
    void Tap(const engine::Node& node)
    {
        const glm::vec2 at = node.GetComponent<engine::ui::Element>()->ScreenRect().Center();
        events.Dispatch(engine::ui::PointerInput{0, engine::ui::PointerAction::Down, at});
        events.Dispatch(engine::ui::PointerInput{0, engine::ui::PointerAction::Up, at});
    }
    // A press on the node that drags away and lets go back on it.
    void DragOver(const engine::Node& node)
    {
        const glm::vec2 at = node.GetComponent<engine::ui::Element>()->ScreenRect().Center();
        events.Dispatch(engine::ui::PointerInput{0, engine::ui::PointerAction::Down, at});
        events.Dispatch(engine::ui::PointerInput{0, engine::ui::PointerAction::Move, at + glm::vec2(200, 0)});
        events.Dispatch(engine::ui::PointerInput{0, engine::ui::PointerAction::Move, at});
        events.Dispatch(engine::ui::PointerInput{0, engine::ui::PointerAction::Up, at});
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
    engine::Time time = engine::Time::Driven();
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
    engine::ui::EventSystem events{time};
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
