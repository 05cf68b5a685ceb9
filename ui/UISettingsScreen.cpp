/*
 * Runs the settings screen: switches write straight to the store, links go through Open, and
 * replaying the tutorial schedules a restart. Init must run before the handlers, which use the
 * store and timer unchecked. It copies the stored state into the switches, while Start attaches
 * the listeners that write changes back.
 */
#include "ui/UISettingsScreen.h"

#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/PromiseUpdater.h"
#include "core/Restart.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "ui/ButtonClick.h"
#include "ui/UIClosableScreen.h"

#include <utility>

namespace quadlo::ui {

using Kind = core::UIControlEvent::Kind;

void UISettingsScreen::Init(core::SignalBus& bus, core::LocalStoreController& store, core::IPromiseTimer& timer,
                            Links links)
{
    _bus = &bus;
    _store = &store;
    _timer = &timer;
    _links = std::move(links);
    // Reads _links, since the parameter has been moved from by now.
    if (VersionText)
        VersionText->SetText("Version " + _links.version + " (" + std::to_string(_links.buildNumber) + ")" + "" +
                             "\n2026 Quadlo. All rights reserved.");
    // Set without notifying, so that loading the stored value does not count as a change to be
    // saved.
    if (SoundToggle)
        SoundToggle->SetIsOnWithoutNotify(_store->SoundEnabled());
    if (VibraToggle)
        VibraToggle->SetIsOnWithoutNotify(_store->VibrationEnabled());
    SetScreenShown(GetNode(), false);
    _bus->Subscribe<core::UIControlEvent>(this, &UISettingsScreen::OnControlEvent);
}

void UISettingsScreen::Start()
{
    if (SoundToggle)
        SoundToggle->OnValueChanged().AddListener([this](bool on) { OnToggleSound(on); });
    if (VibraToggle)
        VibraToggle->OnValueChanged().AddListener([this](bool on) { OnToggleVibra(on); });
    OnButtonClick(SupportButton, [this] { OnClickSupport(); });
    OnButtonClick(FeedbackButton, [this] { OnClickEmailFeedback(); });
    OnButtonClick(TermsButton, [this] { OnClickTerms(); });
    OnButtonClick(TutorialButton, [this] { OnClickTutorial(); });
    OnButtonClick(CloseButton, [this] { OnClickClose(); });
}

void UISettingsScreen::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UISettingsScreen::OnToggleSound(bool on)
{
    _store->SetSoundEnabled(on);
}

void UISettingsScreen::OnToggleVibra(bool on)
{
    _store->SetVibrationEnabled(on);
}

void UISettingsScreen::OnClickSupport()
{
    Open(_links.communityUrl);
}

void UISettingsScreen::OnClickEmailFeedback()
{
    // The mailto: prefix lets the opener used for web pages handle the address too.
    Open("mailto:" + _links.feedbackEmail);
}

void UISettingsScreen::OnClickTerms()
{
    std::string base = _links.websiteUrl;
    // Trailing slashes are dropped so that the join has exactly one; the empty check comes first
    // because back() needs a character.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    Open(base + "/policy.html");
}

void UISettingsScreen::OnClickTutorial()
{
    // Cleared before the wait begins, so the flag is already reset when the restart runs.
    core::LocalStoreController::SetTutorialPlayed(false);
    // The callback captures nothing, so it does not need this screen to outlive the 0.05 second
    // delay.
    _timer->WaitFor(RestartDelaySeconds).Done([] { core::Restart::DoNow("Loading"); });
}

void UISettingsScreen::OnClickClose()
{
    if (Closable)
        Closable->StartClosing(Kind::ToggleSettings);
}

void UISettingsScreen::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == Kind::ToggleSettings)
        SetScreenShown(GetNode(), !GetNode().ActiveSelf());
}

void UISettingsScreen::Open(const std::string& url)
{
    core::log::Info("open link: " + url);
    // Calling an empty std::function would throw, so without an opener the link is just logged.
    if (_links.open)
        _links.open(url);
}

} // namespace quadlo::ui
