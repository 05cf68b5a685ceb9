/*
 * Shows or hides the shop on a ToggleGoldShop event and fills it in from the purchase service.
 * Refresh runs when the screen opens and again when PurchasesInitialized arrives, so a shop opened
 * before the store is ready corrects its panels and prices without being reopened. A tap on the
 * background goes through Closable, which is handed the same event kind.
 */
#include "ui/UIGoldShopScreen.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "ui/ButtonClick.h"
#include "ui/IPurchase.h"
#include "ui/UIClosableScreen.h"
#include "ui/UIGoldShopEntry.h"

namespace quadlo::ui {

void UIGoldShopScreen::Init(core::SignalBus& bus, IPurchase& purchase)
{
    _bus = &bus;
    _purchase = &purchase;
    _bus->Subscribe<core::UIControlEvent>(this, &UIGoldShopScreen::OnControlEvent);
    _bus->Subscribe<core::PurchasesInitialized>(this, &UIGoldShopScreen::OnPurchasesInitialized);
    SetScreenShown(GetNode(), false);
}

void UIGoldShopScreen::Start()
{
    OnButtonClick(Background, [this] { OnClickBackground(); });
}

void UIGoldShopScreen::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIGoldShopScreen::Refresh()
{
    if (!_purchase)
        return;
    const bool available = _purchase->IsAvailable();
    if (PanelBuy)
        PanelBuy->SetActive(available);
    if (PanelUnavailable)
        PanelUnavailable->SetActive(!available);
    for (auto* entry : ProductEntries)
        entry->SetPrice(_purchase->GetLocalizedPrice(entry->ProductId));
}

void UIGoldShopScreen::OnClickBackground()
{
    if (Closable)
        Closable->StartClosing(core::UIControlEvent::Kind::ToggleGoldShop);
}

void UIGoldShopScreen::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind != core::UIControlEvent::Kind::ToggleGoldShop)
        return;
    // The node's own active flag serves as the open state; the class keeps no separate one that
    // could drift from it.
    const bool show = !GetNode().ActiveSelf();
    SetScreenShown(GetNode(), show);
    if (show)
        Refresh();
}

void UIGoldShopScreen::OnPurchasesInitialized(const core::PurchasesInitialized&)
{
    Refresh();
}

} // namespace quadlo::ui
