#pragma once

#include "backend/Lifetime.h"
#include "core/Lifecycle.h"

namespace quadlo::backend {
class IBackendApi;
}
namespace quadlo::core {
class SignalBus;
struct PubSubEvent;
namespace model {
struct GameState;
}
} // namespace quadlo::core
namespace quadlo::engine {
class Time;
}

namespace quadlo::match {

class SelectionController;
namespace model {
struct GameTurn;
class Selection;
struct ServerGameInfo;
} // namespace model

// Shares the aim between the two devices of a server match: during the local player's turn
// the aimed column is reported at most once per SendInterval, and only when it differs from
// the last column the server accepted; the opponent's aim, pushed as CamUpdate, moves the
// selection here (the camera stays where it is). Match scene; main thread only. Answers
// arriving after the scene is gone are dropped.
class SpectatorMode : public core::ITickable {
public:
    static constexpr double SendInterval = 1;

    struct Models {
        const model::ServerGameInfo& serverGame;
        const model::GameTurn& gameTurn;
        const model::Selection& selection;
        const core::model::GameState& gameState;
    };

    SpectatorMode(backend::IBackendApi& api, core::SignalBus& bus, SelectionController& selection, Models models,
                  const engine::Time& time);
    ~SpectatorMode() override;
    SpectatorMode(const SpectatorMode&) = delete;
    SpectatorMode& operator=(const SpectatorMode&) = delete;

    // Reports the local aim when it changed and the interval has passed.
    void Tick(double deltaSeconds) override;

    bool IsSending() const { return _isSending; }
    // The last column the server accepted; 0 with each match scene.
    int LastColumn() const { return _lastColumn; }

private:
    bool MayReport() const;
    void OnPubSubEvent(const core::PubSubEvent& event);

    backend::IBackendApi& _api;
    core::SignalBus& _bus;
    SelectionController& _selectionController;
    Models _m;
    const engine::Time& _time;
    double _lastSend = 0;
    int _lastColumn = 0;
    bool _isSending = false;
    backend::Lifetime _lifetime;
};

} // namespace quadlo::match
