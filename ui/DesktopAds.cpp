/*
 * Shows rewarded videos on a local panel and pays for those watched to their reward point.
 * ShowRewardedVideo numbers each showing and gives that number to both callbacks; OnRewarded notes
 * it, and OnClosed, run later from the main thread's queue, pays only if the noted number is its
 * own. The placement and amount are kept in _current from the start of the showing until then.
 */
#include "ui/DesktopAds.h"

#include "backend/Logging.h"
#include "core/Log.h"
#include "core/MainThreadActions.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "ui/UIAdVideo.h"

#include <utility>

namespace quadlo::ui {

DesktopAds::DesktopAds(core::SignalBus& bus, core::MainThreadActions& actions, backend::Logging& logging,
                       UIAdVideo& video, Options options)
    : _bus(bus), _actions(actions), _logging(logging), _video(video), _options(std::move(options))
{
    _video.GetNode().SetActive(false);
}

DesktopAds::~DesktopAds()
{
    _video.GetNode().Destroy();
}

void DesktopAds::ShowRewardedVideo(const std::string& placement)
{
    if (!IsAdAvailable(placement)) {
        core::log::Error("aderror: 1 [no-fill] - no video for the placement '" + placement + "'");
        _logging.Log("ad-error", "code", 1, "error", "no-fill", "desc", placement);
        return;
    }
    const int showing = ++_adsShown;
    _logging.Log("ad-show", "shown", _adsShown);
    _current = {placement, GetAmount(placement)};
    auto alive = std::weak_ptr<const int>(_alive);
    _video.Play(
        _options.videoSeconds, [this, showing] { OnRewarded(showing); },
        [this, alive, showing] {
            // Closing is queued instead of handled inside the panel's callback, and the queued
            // action may outlive this object, hence the check of alive.
            _actions.Enqueue([this, alive, showing] {
                if (!alive.expired())
                    OnClosed(showing);
            });
        });
}

bool DesktopAds::IsAdAvailable(const std::string& placement)
{
    return !_video.IsPlaying() && GetAmount(placement) > 0;
}

int DesktopAds::GetAmount(const std::string& placement)
{
    auto it = _options.amounts.find(placement);
    // An unknown placement has amount 0, which IsAdAvailable treats as no video.
    return it == _options.amounts.end() ? 0 : it->second;
}

void DesktopAds::OnRewarded(int showing)
{
    core::log::Info("onAdReward: '" + _current.name + "' - 'gold' -> " + std::to_string(_current.amount));
    // Only noted here. If showing 2 was rewarded and 3 is skipped, the value stays 2 and closing 3
    // pays nothing.
    _rewardedShowing = showing;
    _logging.Log("ad-rewarded", "name", _current.name, "amount", _current.amount, "shown", _adsShown);
}

void DesktopAds::OnClosed(int showing)
{
    _logging.Log("ad-closed", "name", _current.name, "amount", _current.amount, "shown", _adsShown);
    // Only a showing that reached its rewarded notice pays; a skipped one earns nothing.
    if (_rewardedShowing == showing)
        _bus.Fire(core::AdSignals::Reward{_current.name, _current.amount});
    // Sent for skipped showings too, and after the reward, so that listeners to the status come
    // second.
    _bus.Fire(core::AdSignals::Status{});
}

} // namespace quadlo::ui
