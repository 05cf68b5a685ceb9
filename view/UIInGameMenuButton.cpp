/*
 * Fires ShowInGameMenu for a click on the button of its own node and sets that node's visibility
 * on ShowGameOver. Init makes the bus subscription and Start adds the click listener; OnDestroy
 * undoes both.
 */
#include "view/UIInGameMenuButton.h"

#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "match/Models.h"

namespace quadlo::view {

using Kind = core::UIControlEvent::Kind;

void UIInGameMenuButton::Init(core::SignalBus& bus, const match::model::GameOver& gameOver)
{
    _bus = &bus;
    _gameOver = &gameOver;
    _bus->Subscribe<core::UIControlEvent>(this, &UIInGameMenuButton::OnControlEvent);
}

void UIInGameMenuButton::Start()
{
    _button = GetNode().GetComponent<engine::ui::Button>();
    if (_button)
        _listener = _button->OnClick().AddListener([this] { OnClick(); });
}

void UIInGameMenuButton::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
    if (_button)
        _button->OnClick().RemoveListener(_listener);
    _button = nullptr;
}

void UIInGameMenuButton::OnClick()
{
    if (_bus)
        _bus->Fire(core::UIControlEvent(Kind::ShowInGameMenu));
}

void UIInGameMenuButton::OnControlEvent(const core::UIControlEvent& event)
{
    // The event alone does not mean the match is over, so the model decides: with IsGameOver false
    // the same event brings the button back.
    if (event.kind == Kind::ShowGameOver)
        GetNode().SetActive(!_gameOver->IsGameOver);
}

} // namespace quadlo::view
