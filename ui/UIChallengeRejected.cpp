/*
 * Hidden from Init on, it shows when a UIChallengeEvent of the Rejected kind arrives and hides
 * again in Update or on a tap. OnEvent stamps the show time that Update measures against, so Init
 * and Update must be given the same clock.
 */
#include "ui/UIChallengeRejected.h"

#include "core/SignalBus.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Label.h"
#include "view/ISoundEffects.h"

namespace quadlo::ui {

void UIChallengeRejected::Init(core::SignalBus& bus, view::ISoundEffects& sounds, const engine::Time& time)
{
    _bus = &bus;
    _sounds = &sounds;
    _time = &time;
    _bus->Subscribe<core::UIChallengeEvent>(this, &UIChallengeRejected::OnEvent);
    GetNode().SetActive(false);
}

void UIChallengeRejected::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIChallengeRejected::OnEvent(const core::UIChallengeEvent& event)
{
    if (event.kind != core::UIChallengeType::Rejected)
        return;
    GetNode().SetActive(false);
    if (Text)
        Text->SetPlainText(event.data.userNick + " cannot play right now");
    GetNode().SetActive(true);
    if (_sounds)
        _sounds->PlayToast();
    if (_time)
        _timeShow = _time->Now();
}

void UIChallengeRejected::Update(const engine::Time& time)
{
    // Strictly greater: shown at 10.0 with TimeShow 1.0, it is still up at 11.0 and goes on the
    // next later frame.
    if (time.Now() - _timeShow > TimeShow)
        GetNode().SetActive(false);
}

void UIChallengeRejected::OnPointerClick(engine::ui::PointerEvent& event)
{
    if (!event.dragging)
        GetNode().SetActive(false);
}

} // namespace quadlo::ui
