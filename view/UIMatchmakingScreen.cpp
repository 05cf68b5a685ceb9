/*
 * Runs the wait for an opponent and the move on to the match. Init stores the records and services
 * and subscribes, and Update may reveal the back button while waiting. The first OtherProfile
 * change leads to OnOpponent, which sets the amounts and then either queues the found clip or
 * finishes at once. Both ways meet in OnAnimationEnd, which fires StateNext. _receivedOpponent
 * closes the way back, and _moved keeps the step forward from being repeated.
 */
#include "view/UIMatchmakingScreen.h"

#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "match/IServerClockOffset.h"
#include "match/Models.h"
#include "match/WallClock.h"
#include "ui/UITextIntScaler.h"
#include "view/IHapticEffects.h"
#include "view/StageDB.h"
#include "view/UIInGameScreen.h"

namespace quadlo::view {

using core::ModelChange;

void UIMatchmakingScreen::Init(core::SignalBus& bus, const engine::Time& time, IHapticEffects& haptics,
                               const match::model::MatchMaking& matchMaking,
                               const match::model::MatchMakingResult& result, const match::WallClock& clock,
                               const match::IServerClockOffset* offset, const StageDB* stages)
{
    _bus = &bus;
    _time = &time;
    _haptics = &haptics;
    _result = &result;
    _clock = &clock;
    _offset = offset;
    _startTime = time.Now();
    if (BackButton)
        BackButton->SetActive(matchMaking.FriendChallenge);
    // Shown only during the search; OnOpponent replaces it with the fee from the match result.
    if (stages)
        for (auto* label : Fees)
            if (label)
                label->SetFromValue(stages->GetStage(matchMaking.CurrentStage).Fee);
    if (Pot)
        Pot->GetNode().SetActive(false);
    _bus->Subscribe<ModelChange>(this, &UIMatchmakingScreen::OnModelChange);
}

void UIMatchmakingScreen::Start()
{
    if (BackButton)
        if (auto* button = BackButton->GetComponent<engine::ui::Button>())
            button->OnClick().AddListener([this] { OnClickBack(); });
}

void UIMatchmakingScreen::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIMatchmakingScreen::Update(const engine::Time& time)
{
    if (_receivedOpponent || !BackButton || BackButton->ActiveSelf())
        return;
    if (time.Now() - _startTime > AdminBackButtonTime)
        BackButton->SetActive(true);
}

void UIMatchmakingScreen::OnClickBack()
{
    // Checked here as well as hiding the button, so a late click can't leave matchmaking once the
    // opponent is there.
    if (_bus && !_receivedOpponent)
        _bus->Fire(core::StateCommand(core::StateCmd::ExitMatchmaking));
}

void UIMatchmakingScreen::OnModelChange(const ModelChange& change)
{
    // The opponent arrives once per matching; a later profile (a refetch) must not move the
    // application on a second time.
    if (change.kind == ModelChange::Kind::OtherProfile && !_receivedOpponent)
        OnOpponent();
}

void UIMatchmakingScreen::OnOpponent()
{
    _haptics->Impact();
    if (BackButton)
        BackButton->SetActive(false);
    _receivedOpponent = true;
    const int fee = UIInGameScreen::FeeOf(*_result);
    if (Pot) {
        Pot->GetNode().SetActive(true);
        Pot->SetToValue(UIInGameScreen::PotOf(*_result));
    }
    for (auto* label : Fees)
        if (label)
            label->SetFromValue(fee);
    // Without the clip no end event would come from it to move the screen on, so OnAnimationEnd is
    // called directly.
    if (SinceMatchStart() > SkipAnimationAfterSeconds || !anim || !anim->HasClip(OpponentFoundClip))
        OnAnimationEnd();
    else
        anim->PlayQueued(OpponentFoundClip);
}

double UIMatchmakingScreen::SinceMatchStart() const
{
    const double serverStart = match::WallClock::SecondsFrom(_result->StartTime);
    // Subtracting the offset turns the server's start into device time: start 1000, offset 3 and
    // device clock 1002 give 1002 - 997 = 5, above the limit of 4, so the clip is skipped. With no
    // offset both clocks are taken as equal.
    return _clock->Seconds() - (serverStart - (_offset ? _offset->OffsetToServer() : 0.0));
}

void UIMatchmakingScreen::OnAnimationEnd()
{
    if (_moved || !_bus)
        return;
    // Set before Fire, so a handler that leads back here can't send StateNext twice.
    _moved = true;
    _bus->Fire(core::StateNext{});
}

} // namespace quadlo::view
