/*
 * Switches between a claim button and a countdown, one shown while the other is hidden. While the
 * button is hidden and no claim is pending, Update asks the resource controller for the seconds
 * left and brings the button back once they run out. A tap sets _claiming, which stops that
 * polling until a ModelChange of kind Resources clears it and CanClaim decides again.
 */
#include "ui/UIGoldFreeGold.h"

#include "backend/Profile.h"
#include "backend/ResourceController.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Label.h"
#include "ui/ButtonClick.h"

namespace quadlo::ui {

void UIGoldFreeGold::Init(core::SignalBus& bus, backend::Profile& apiProfile, backend::ResourceController& resources)
{
    _bus = &bus;
    _apiProfile = &apiProfile;
    _resources = &resources;
    _bus->Subscribe<core::ModelChange>(this, &UIGoldFreeGold::OnModelChange);
    ShowClaim(_resources->CanClaim());
}

void UIGoldFreeGold::Start()
{
    OnButtonClick(ClaimButton, [this] { OnClickClaim(); });
}

void UIGoldFreeGold::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

std::string UIGoldFreeGold::FormatCountdown(std::int64_t s)
{
    // 3725 s gives 3725 / 3600 = 1 h, (3725 / 60) % 60 = 62 % 60 = 2 m and 3725 % 60 = 5 s.
    if (s >= 3600)
        return std::to_string(s / 3600) + "h " + std::to_string((s / 60) % 60) + "m " + std::to_string(s % 60) + "s";
    if (s >= 60)
        return std::to_string(s / 60) + "m " + std::to_string(s % 60) + "s";
    return std::to_string(s) + "s";
}

void UIGoldFreeGold::Update(const engine::Time&)
{
    if (!_resources || !ClaimButton || ClaimButton->ActiveSelf() || _claiming)
        return;
    const std::int64_t s = _resources->SecondsUntilClaim();
    if (s <= 0) {
        ShowClaim(true);
        return;
    }
    if (CountdownText)
        CountdownText->SetText(FormatCountdown(s));
}

void UIGoldFreeGold::OnClickClaim()
{
    if (_claiming || !_apiProfile)
        return;
    // Without this flag the next Update could find the time still run out and show the button
    // again.
    _claiming = true;
    ShowClaim(false);
    _apiProfile->ClaimFree();
}

void UIGoldFreeGold::OnModelChange(const core::ModelChange& change)
{
    if (change.kind != core::ModelChange::Kind::Resources)
        return;
    _claiming = false;
    ShowClaim(_resources->CanClaim());
}

void UIGoldFreeGold::ShowClaim(bool shown)
{
    if (ClaimButton)
        ClaimButton->SetActive(shown);
    if (CountdownText)
        CountdownText->GetNode().SetActive(!shown);
}

} // namespace quadlo::ui
