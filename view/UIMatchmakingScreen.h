#pragma once

#include "engine/Component.h"

#include <array>

namespace quadlo::core {
class SignalBus;
struct ModelChange;
} // namespace quadlo::core
namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::anim {
class Animation;
}
namespace quadlo::match {
class IServerClockOffset;
class WallClock;
namespace model {
struct MatchMaking;
struct MatchMakingResult;
} // namespace model
} // namespace quadlo::match
namespace quadlo::ui {
class UITextIntScaler;
}

namespace quadlo::view {

class IHapticEffects;
class StageDB;

// The waiting screen while matchmaking looks for an opponent. When the opponent's profile
// arrives the stakes fly into the pot ("matchmaking-step2") and, at the end of that clip, the
// application moves on to the match. A way back appears for friend challenges at once and
// for random matches after AdminBackButtonTime; it never returns once the opponent is there.
// While searching, both stakes show the fee of the stage searched on, and the pot, empty until
// they fly in, is hidden. Matchmaking scene; main thread only.
class UIMatchmakingScreen : public engine::ClonableComponent<UIMatchmakingScreen> {
public:
    static constexpr double AdminBackButtonTime = 10;
    // A match that began longer ago than this (a rejoin) skips the opponent-found clip.
    static constexpr double SkipAnimationAfterSeconds = 4;
    static constexpr const char* OpponentFoundClip = "matchmaking-step2";

    void Init(core::SignalBus& bus, const engine::Time& time, IHapticEffects& haptics,
              const match::model::MatchMaking& matchMaking, const match::model::MatchMakingResult& result,
              const match::WallClock& clock, const match::IServerClockOffset* offset, const StageDB* stages = nullptr);

    void Start() override;
    void Update(const engine::Time& time) override;
    void OnDestroy() override;

    // The back button.
    void OnClickBack();
    // The end of the opponent-found clip.
    void OnAnimationEnd();

    bool ReceivedOpponent() const { return _receivedOpponent; }

    engine::anim::Animation* anim = nullptr;
    engine::Node* BackButton = nullptr; // carries the button that calls OnClickBack
    ui::UITextIntScaler* Pot = nullptr;
    std::array<ui::UITextIntScaler*, 2> Fees{};

private:
    void OnModelChange(const core::ModelChange& change);
    void OnOpponent();
    // Seconds since the match began on the server, on this device's clock.
    double SinceMatchStart() const;

    core::SignalBus* _bus = nullptr;
    const engine::Time* _time = nullptr;
    IHapticEffects* _haptics = nullptr;
    const match::model::MatchMakingResult* _result = nullptr;
    const match::WallClock* _clock = nullptr;
    const match::IServerClockOffset* _offset = nullptr;
    double _startTime = 0;
    bool _receivedOpponent = false;
    bool _moved = false; // StateNext was sent
};

} // namespace quadlo::view
