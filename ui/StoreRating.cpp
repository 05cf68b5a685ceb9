/*
 * Subscribes in the constructor with its own address as the key and unsubscribes by it in the
 * destructor, so the bus must outlive it.
 */
#include "ui/StoreRating.h"

#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"

namespace quadlo::ui {

StoreRating::StoreRating(core::SignalBus& bus) : _bus(bus)
{
    _bus.Subscribe<core::StoreRatingRequest>(this, [](const core::StoreRatingRequest&) {
        core::log::Info("store rating requested: there is no store to rate the game in on this platform");
    });
}

StoreRating::~StoreRating()
{
    _bus.UnsubscribeAll(this);
}

} // namespace quadlo::ui
