/*
 * Keeps the button and its gold amount in step with the ad controller. Check does this at start,
 * on an ad status signal and periodically from Update, while a tap hides the button and starts the
 * video.
 */
#include "ui/UIFreeGoldAdButton.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "ui/ButtonClick.h"
#include "ui/RewardedAdController.h"
#include "ui/UITextArray.h"

#include <string>

namespace quadlo::ui {

using Placement = RewardedAdController::AdPlacements;

void UIFreeGoldAdButton::Init(core::SignalBus& bus, RewardedAdController& ads)
{
    _bus = &bus;
    _ads = &ads;
    if (Button)
        Button->SetActive(false);
    _bus->Subscribe<core::AdSignals::Status>(this, &UIFreeGoldAdButton::Check);
}

void UIFreeGoldAdButton::Start()
{
    OnButtonClick(Button, [this] { OnClick(); });
    Check();
}

void UIFreeGoldAdButton::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIFreeGoldAdButton::Update(const engine::Time& time)
{
    _now = time.Now();
    // The comparison is strict: after a check at 10.0 the next one needs a time above 12.0.
    if (_now - _lastUpdate > CheckSeconds)
        Check();
}

void UIFreeGoldAdButton::Check()
{
    if (!_ads)
        return;
    // Uses the time of the last update, since a signal brings none. A check caused by a signal
    // restarts the interval too.
    _lastUpdate = _now;
    if (ClaimAmount)
        ClaimAmount->SetText(std::to_string(_ads->GetAmount(Placement::Shop)));
    if (Button)
        Button->SetActive(_ads->IsAdAvailable(Placement::Shop));
}

void UIFreeGoldAdButton::OnClick()
{
    if (!_ads)
        return;
    if (ToggleShopScreen)
        _bus->Fire(core::UIControlEvent(core::UIControlEvent::Kind::ToggleGoldShop));
    // Stays hidden until a later check finds a video available.
    if (Button)
        Button->SetActive(false);
    _ads->ShowRewardedVideo(Placement::Shop);
}

} // namespace quadlo::ui
