/*
 * Follows a purchase through bus events. A Pending event opens the overlay with its spinner, and
 * an event of another status either swaps in the card with the amount or hides the overlay. Init
 * subscribes and starts it hidden; the close button hides it too.
 */
#include "ui/UIPurchasedScreen.h"

#include "backend/ResourceController.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Label.h"
#include "ui/ButtonClick.h"
#include "ui/UIClosableScreen.h"

namespace quadlo::ui {

void UIPurchasedScreen::Init(core::SignalBus& bus)
{
    _bus = &bus;
    _bus->Subscribe<core::PurchaseEvent>(this, &UIPurchasedScreen::OnPurchaseEvent);
    SetScreenShown(GetNode(), false);
}

void UIPurchasedScreen::Start()
{
    OnButtonClick(CloseButton, [this] { OnClickClose(); });
}

void UIPurchasedScreen::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIPurchasedScreen::OnPurchaseEvent(const core::PurchaseEvent& event)
{
    if (event.status == core::PurchaseEventStatus::Pending) {
        SetScreenShown(GetNode(), true);
        if (Spinner)
            Spinner->SetActive(true);
        // Otherwise the card of an earlier purchase would stand beside the spinner.
        if (Card)
            Card->SetActive(false);
        return;
    }
    // Nothing granted is no gain to show (a purchase the server had credited before).
    const bool gained = event.success && event.amount > 0;
    SetScreenShown(GetNode(), gained);
    // Done before the early return, so that a failure clears the spinner as well.
    if (Spinner)
        Spinner->SetActive(false);
    if (!gained)
        return;
    if (AmountText)
        AmountText->SetText("+" + backend::ResourceController::FormatGold(event.amount));
    if (Card)
        Card->SetActive(true);
}

void UIPurchasedScreen::OnClickClose()
{
    SetScreenShown(GetNode(), false);
}

} // namespace quadlo::ui
