/*
 * Answers ad requests locally and sends its signals through the action queue, so that a caller has
 * returned before its reward arrives.
 */
#include "ui/MockAds.h"

#include "core/MainThreadActions.h"
#include "core/Signals.h"
#include "engine/Time.h"

namespace quadlo::ui {

// Starting from the current time puts the first status report a full interval after construction.
MockAds::MockAds(core::SignalBus& bus, core::MainThreadActions& actions, const engine::Time& time)
    : _bus(bus), _actions(actions), _time(time), _lastStatus(time.Now())
{}

void MockAds::ShowRewardedVideo(const std::string& placement)
{
    ++_adsShown;
    _actions.Enqueue([this, alive = std::weak_ptr<const int>(_alive), placement] {
        if (!alive.expired())
            _bus.Fire(core::AdSignals::Reward{placement, Amount});
    });
}

bool MockAds::IsAdAvailable(const std::string&)
{
    return true;
}

int MockAds::GetAmount(const std::string&)
{
    return Amount;
}

void MockAds::Tick(double)
{
    if (_time.Now() - _lastStatus < StatusIntervalSeconds)
        return;
    // Counted from now, not from the missed mark: a report made at 7 seconds is followed by one at
    // 12 or later.
    _lastStatus = _time.Now();
    _actions.Enqueue([this, alive = std::weak_ptr<const int>(_alive)] {
        if (!alive.expired())
            _bus.Fire(core::AdSignals::Status{});
    });
}

} // namespace quadlo::ui
