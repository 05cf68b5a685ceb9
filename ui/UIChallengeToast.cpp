/*
 * Shows a challenge taken from the bus and turns its buttons into calls on the challenge
 * controller. OnEvent copies the challenge, Update watches its age, and Refresh, which the
 * incoming toast extends, switches between the timely and the late layout. Init must come before
 * any click, as it supplies the controller that the handlers call.
 */
#include "ui/UIChallengeToast.h"

#include "backend/Models.h"
#include "backend/ResourceController.h"
#include "core/SignalBus.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "ui/ChallengeController.h"
#include "ui/ILocaController.h"
#include "ui/ServerTime.h"
#include "view/ISoundEffects.h"
#include "view/StageDB.h"

#include <string>

namespace quadlo::ui {

void UIChallengeToast::Init(const Services& s)
{
    _bus = &s.bus;
    _challenges = &s.challenges;
    _resources = &s.resources;
    _stages = &s.stages;
    _names = &s.names;
    _sounds = &s.sounds;
    _clock = &s.clock;
    _offset = s.offset;
    _bus->Subscribe<core::UIChallengeEvent>(this, &UIChallengeToast::OnEvent);
    GetNode().SetActive(false);
}

// The call through the member pointer is still virtual, so passing the base class's OnClickLate
// runs the override of the actual toast. A null node or one without a Button is skipped.
void UIChallengeToast::Listen(engine::Node* node, void (UIChallengeToast::*handler)())
{
    if (auto* button = node ? node->GetComponent<engine::ui::Button>() : nullptr)
        button->OnClick().AddListener([this, handler] { (this->*handler)(); });
}

void UIChallengeToast::Start()
{
    // A repeated Start would otherwise add second listeners, and one tap would act twice.
    if (_listening)
        return;
    _listening = true;
    Listen(ButtonPlay, &UIChallengeToast::OnClickPlay);
    Listen(ButtonLate, &UIChallengeToast::OnClickLate);
    Listen(ButtonAbort, &UIChallengeToast::OnClickAbort);
}

void UIChallengeToast::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIChallengeToast::OnEvent(const core::UIChallengeEvent& event)
{
    if (event.kind != _kind)
        return;
    GetNode().SetActive(false);
    _data = event.data;
    if (Nick)
        Nick->SetPlainText(_data.userNick);
    // Must be set before Refresh, because the incoming toast writes the fee into its text.
    _fee = _stages ? _stages->GetStage(_data.stageId).Fee : 0;
    // Starts as timely even if the challenge is already old; the next Update corrects it.
    _isLate = false;
    Refresh();
    GetNode().SetActive(true);
    if (_sounds)
        _sounds->PlayToast();
}

// Whole seconds: a server time of 131.9 s and a challenge stamped 100 give 131 - 100 = 31, which
// is late, while 30 is not.
std::int64_t UIChallengeToast::Elapsed() const
{
    // Both on the server's clock: the device's may be off by any amount.
    return ServerNanoseconds(*_clock, _offset) / 1'000'000'000 - _data.timeInSeconds;
}

void UIChallengeToast::Update(const engine::Time&)
{
    if (!_clock)
        return;
    const std::int64_t elapsed = Elapsed();
    const bool late = elapsed > ChallengeTimeoutSeconds;
    if (late != _isLate) {
        _isLate = late;
        Refresh();
    }
    if (_isLate && Age)
        Age->SetText(std::to_string(elapsed) + "s ago");
}

void UIChallengeToast::Refresh()
{
    if (ButtonLate)
        ButtonLate->SetActive(_isLate);
    if (Age)
        Age->GetNode().SetActive(_isLate);
    if (ButtonPlay)
        ButtonPlay->SetActive(!_isLate);
}

// Gold is compared at each click. The callers return on failure before they hide the toast, so the
// player can tap again after a visit to the shop.
bool UIChallengeToast::HasEnoughGoldOrOpenShop()
{
    if (_resources && _resources->Gold >= _fee)
        return true;
    if (_bus)
        _bus->Fire(core::UIControlEvent(core::UIControlEvent::Kind::ToggleGoldShop));
    return false;
}

void UIChallengeToast::OnClickPlay()
{
    if (!HasEnoughGoldOrOpenShop())
        return;
    GetNode().SetActive(false);
    _challenges->ChallengePlay(_data.userId);
}

void UIChallengeToast::OnClickAbort()
{
    GetNode().SetActive(false);
    _challenges->ChallengeReject(_data.userId);
}

void UIChallengeIncoming::Refresh()
{
    UIChallengeToast::Refresh();
    if (Stage)
        Stage->SetText(std::string(_isLate ? "challenged" : "challenges") + " you in " +
                       (_names ? _names->GetStageName(_data.stageId) : std::string()) + " for " +
                       backend::ResourceController::FormatGold(_fee) + " gold");
}

void UIChallengeIncoming::OnClickLate()
{
    if (!HasEnoughGoldOrOpenShop())
        return;
    _challenges->ChallengeBack(_data.userId);
    GetNode().SetActive(false);
}

// No gold check here, unlike in UIChallengeIncoming: a player short of the fee can still hand the
// challenge back.
void UIChallengeAccepted::OnClickLate()
{
    _challenges->ChallengeBack(_data.userId);
    GetNode().SetActive(false);
}

} // namespace quadlo::ui
