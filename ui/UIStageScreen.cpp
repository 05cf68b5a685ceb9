/*
 * Drives the stage selection by signals from the bus. The opening signal stores the mode, and a
 * later stage click reads it to choose between a challenge and the menu's matchmaking. Init has to
 * run before the handlers, which use the stored services without checking them.
 */
#include "ui/UIStageScreen.h"

#include "backend/Models.h"
#include "core/Log.h"
#include "core/SignalBus.h"
#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "ui/ButtonClick.h"
#include "ui/IChallengeStarter.h"
#include "ui/IMenuState.h"
#include "ui/UIClosableScreen.h"
#include "ui/UIStages.h"
#include "view/StageDB.h"

namespace quadlo::ui {
namespace {

using Kind = core::UIControlEvent::Kind;

} // namespace

void UIStageScreen::Init(const Services& s)
{
    _bus = &s.bus;
    _stageDB = &s.stages;
    _menu = &s.menu;
    _resources = &s.resources;
    _challenges = s.challenges;
    _bus->Subscribe<core::UIOpenStageSelection>(this, &UIStageScreen::OnOpen);
    _bus->Subscribe<core::UIControlEvent>(this, &UIStageScreen::OnControlEvent);
    _bus->Subscribe<core::UIStageClick>(this, &UIStageScreen::OnStageClick);
    // Nothing has been opened yet, so UIStages::OnHidden returns at once and the remembered card
    // is not overwritten.
    Hide();
}

void UIStageScreen::Start()
{
    OnButtonClick(BackButton, [this] { OnBackClick(); });
    OnButtonClick(SettingsButton, [this] { OnClickSettings(); });
}

void UIStageScreen::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIStageScreen::OnOpen(const core::UIOpenStageSelection& open)
{
    // Stored even when SetScreenShown returns false and the rest is skipped, so the newest mode
    // decides what the next click does.
    _selectionMode = open;
    if (!SetScreenShown(GetNode(), true))
        return;
    if (Stages)
        Stages->OnShown();
    if (ZoomAnimation) {
        // Done for a normal match too, where Play is not called, so the zoom does not stay where
        // an earlier challenge left it.
        ZoomAnimation->Rewind();
        ZoomAnimation->Sample();
        ZoomAnimation->Stop();
    }
    if (ZoomObject)
        ZoomObject->SetActive(_selectionMode.FriendChallenge);
    if (_selectionMode.FriendChallenge && ZoomAnimation)
        ZoomAnimation->Play();
}

void UIStageScreen::Hide()
{
    if (ZoomObject)
        ZoomObject->SetActive(false);
    // The active state has to be read before SetScreenShown changes it below.
    if (GetNode().ActiveSelf() && Stages)
        Stages->OnHidden();
    SetScreenShown(GetNode(), false);
}

void UIStageScreen::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == Kind::CloseStageSelection)
        Hide();
}

void UIStageScreen::OnBackClick()
{
    // The signal fired next also reaches OnControlEvent, which hides again. UIStages has cleared
    // its shown flag by then, so the card is stored once.
    Hide();
    _bus->Fire(core::UIControlEvent(Kind::CloseStageSelection));
}

void UIStageScreen::OnClickSettings()
{
    _bus->Fire(core::UIControlEvent(Kind::ToggleSettings));
}

void UIStageScreen::OnStageClick(const core::UIStageClick& click)
{
    // With a fee of 500, a player with 500 gold is sent to the shop and one with 501 goes on. The
    // gold is only compared here, not deducted.
    const view::Stage& stage = _stageDB->GetStage(click.stageId);
    // Equal gold is not enough: the stake must leave some gold.
    if (_resources->Gold <= stage.Fee) {
        _bus->Fire(core::UIControlEvent(Kind::ToggleGoldShop));
        return;
    }
    if (_selectionMode.FriendChallenge) {
        if (_challenges)
            _challenges->SendChallenge(click.stageId, _selectionMode.FriendID);
        else
            core::log::Warning("a challenge was asked for, but nothing sends challenges");
    } else {
        _menu->OnStageClick(click.stageId, _selectionMode.FriendID);
    }
}

} // namespace quadlo::ui
