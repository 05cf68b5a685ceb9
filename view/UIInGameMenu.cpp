/*
 * Shows and hides the in-match menu and sends the give-up. Init hides the node and subscribes to
 * the events that open and close it, and Start connects the give-up button. The active flag of
 * that button doubles as the record that the give-up is still to be sent: OnClickGiveup clears it
 * and nothing here sets it again.
 */
#include "view/UIInGameMenu.h"

#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "match/GameState.h"

namespace quadlo::view {

using Kind = core::UIControlEvent::Kind;

void UIInGameMenu::Init(core::SignalBus& bus, match::GameState& gameState)
{
    _bus = &bus;
    _gameState = &gameState;
    GetNode().SetActive(false);
    _bus->Subscribe<core::UIControlEvent>(this, &UIInGameMenu::OnControlEvent);
}

void UIInGameMenu::Start()
{
    if (GiveupButton)
        if (auto* button = GiveupButton->GetComponent<engine::ui::Button>())
            button->OnClick().AddListener([this] { OnClickGiveup(); });
}

void UIInGameMenu::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIInGameMenu::OnControlEvent(const core::UIControlEvent& event)
{
    // ShowGameOver closes the menu whatever the outcome model says; if the outcome is taken back,
    // the player has to open it again.
    if (event.kind == Kind::ShowInGameMenu)
        GetNode().SetActive(true);
    else if (event.kind == Kind::ShowGameOver)
        GetNode().SetActive(false);
}

void UIInGameMenu::OnPointerClick(engine::ui::PointerEvent& event)
{
    // Only the background itself closes: taps on the menu's panel leave it open.
    if (event.dragging || event.pressedElement != &GetNode())
        return;
    GetNode().SetActive(false);
}

void UIInGameMenu::OnClickGiveup()
{
    // An inactive button means the give-up has already gone out, so a further call ends here
    // before SendGiveup.
    if (!GiveupButton || !GiveupButton->ActiveSelf())
        return;
    if (GiveupSpinner)
        GiveupSpinner->SetActive(true);
    GiveupButton->SetActive(false);
    if (_gameState)
        _gameState->SendGiveup();
}

} // namespace quadlo::view
