/*
 * Hands the configured ProductId to the purchase service when the entry's button is clicked; until
 * Init has supplied that service, a click does nothing.
 */
#include "ui/UIGoldShopEntry.h"

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "ui/IPurchase.h"
#include "ui/UITextArray.h"

namespace quadlo::ui {

void UIGoldShopEntry::Start()
{
    if (auto* button = GetNode().GetComponent<engine::ui::Button>())
        button->OnClick().AddListener([this] { OnClick(); });
}

void UIGoldShopEntry::SetPrice(const std::string& price)
{
    if (Price)
        Price->SetText(price);
}

void UIGoldShopEntry::OnClick()
{
    if (_purchase)
        _purchase->StartPurchase(ProductId);
}

} // namespace quadlo::ui
