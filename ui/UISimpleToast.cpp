/*
 * Shows a brief message when a challenge event of the configured kind arrives. OnEvent hides and
 * reshows the node through Show, which plays the sound and stamps the time; Update hides it once
 * that stamp is old enough, and a tap does so sooner.
 */
#include "ui/UISimpleToast.h"

#include "core/SignalBus.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "view/ISoundEffects.h"

namespace quadlo::ui {

void UISimpleToast::Init(core::SignalBus& bus, view::ISoundEffects& sounds, const engine::Time& time)
{
    _bus = &bus;
    _soundEffect = &sounds;
    _time = &time;
    _bus->Subscribe<core::UIChallengeEvent>(this, &UISimpleToast::OnEvent);
    GetNode().SetActive(false);
}

void UISimpleToast::Start()
{
    _button = GetNode().GetComponent<engine::ui::Button>();
    if (_button)
        _listener = _button->OnClick().AddListener([this] { OnClick(); });
}

void UISimpleToast::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
    // Keeps the button from calling into a destroyed toast.
    if (_button)
        _button->OnClick().RemoveListener(_listener);
}

void UISimpleToast::OnEvent(const core::UIChallengeEvent& event)
{
    if (event.kind != Kind)
        return;
    // Shown again from the start: a fresh display time and the sound once more.
    GetNode().SetActive(false);
    Show();
}

void UISimpleToast::Show()
{
    GetNode().SetActive(true);
    if (_soundEffect)
        _soundEffect->PlayToast();
    // Must be the same clock that Update receives, or the difference there is meaningless.
    if (_time)
        _timeShow = _time->Now();
}

void UISimpleToast::Update(const engine::Time& time)
{
    // Shown at 10.0 with TimeShow 1, it is still up at 11.0 and goes on the next later update.
    if (time.Now() - _timeShow > TimeShow)
        GetNode().SetActive(false);
}

void UISimpleToast::OnClick()
{
    GetNode().SetActive(false);
}

} // namespace quadlo::ui
