/*
 * Sends the local column to the server and applies the columns pushed from the other device. Tick
 * is the sending path: past MayReport, the change check and the interval, it starts a single
 * request whose callbacks clear _isSending. The receiving path runs from the bus to
 * SelectionController::UpdateFromRemote.
 */
#include "match/SpectatorMode.h"

#include "backend/IBackendApi.h"
#include "core/LocalStoreController.h"
#include "core/Models.h"
#include "core/Signals.h"
#include "engine/Time.h"
#include "match/Models.h"
#include "match/SelectionController.h"

#include <cmath>
#include <limits>

namespace quadlo::match {

SpectatorMode::SpectatorMode(backend::IBackendApi& api, core::SignalBus& bus, SelectionController& selection,
                             Models models, const engine::Time& time)
    : _api(api), _bus(bus), _selectionController(selection), _m(models), _time(time)
{
    _bus.Subscribe<core::PubSubEvent>(this, &SpectatorMode::OnPubSubEvent);
}

SpectatorMode::~SpectatorMode()
{
    _bus.Unsubscribe<core::PubSubEvent>(this, &SpectatorMode::OnPubSubEvent);
}

bool SpectatorMode::MayReport() const
{
    return _m.gameState.IsRunning && _m.gameTurn.IsLocalPlayerTurn && _m.serverGame.IsRemoteGame &&
        !_m.gameTurn.WarmUp && !_m.serverGame.IsGameOver();
}

void SpectatorMode::Tick(double)
{
    if (!MayReport() || _isSending)
        return;
    const int column = _m.selection.CurrentColumn();
    const double now = _time.Now();
    if (column == _lastColumn || !(now - _lastSend > SendInterval))
        return;
    // Taken at sending, whatever the outcome. A failed request leaves _lastColumn as it was, so a
    // later Tick tries again after the interval.
    _lastSend = now;
    // Set before the call, so that even an immediate answer could clear it.
    _isSending = true;
    _api.CameraAngle(core::LocalStoreController::UniqueUserId(), static_cast<float>(column))
        .Done(_lifetime.Guard([this, column] {
            _lastColumn = column;
            _isSending = false;
        }),
              _lifetime.Guard([this](const core::Error&) { _isSending = false; }));
}

void SpectatorMode::OnPubSubEvent(const core::PubSubEvent& event)
{
    if (event.kind != core::PubSubEventType::CamUpdate)
        return;
    const float aim = event.msg.paramFloat;
    // The value comes from the other device: one that no column can be is dropped.
    if (!std::isfinite(aim) || std::fabs(aim) >= static_cast<float>(std::numeric_limits<int>::max()))
        return;
    // The bound above keeps the cast defined. It drops any fraction, so 3.7 selects column 3.
    _selectionController.UpdateFromRemote(static_cast<int>(aim));
}

} // namespace quadlo::match
