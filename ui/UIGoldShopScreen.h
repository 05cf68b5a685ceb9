#pragma once

#include "engine/Component.h"

#include <vector>

namespace quadlo::core {
class SignalBus;
struct PurchasesInitialized;
struct UIControlEvent;
} // namespace quadlo::core

namespace quadlo::ui {

class IPurchase;
class UIClosableScreen;
class UIGoldShopEntry;

// The gold shop, toggled by ToggleGoldShop; starts hidden. It offers the packs with their
// prices while the store is available and says so when it is not; a tap on the background
// closes it. Menu scene; main thread only.
class UIGoldShopScreen : public engine::ClonableComponent<UIGoldShopScreen> {
public:
    void Init(core::SignalBus& bus, IPurchase& purchase);
    void Start() override;
    void OnDestroy() override;

    void Refresh();
    void OnClickBackground();

    // Configured.
    engine::Node* PanelUnavailable = nullptr;
    engine::Node* PanelBuy = nullptr;
    engine::Node* Background = nullptr; // a button behind the panels
    UIClosableScreen* Closable = nullptr;
    std::vector<UIGoldShopEntry*> ProductEntries;

private:
    void OnControlEvent(const core::UIControlEvent& event);
    void OnPurchasesInitialized(const core::PurchasesInitialized& event);

    core::SignalBus* _bus = nullptr;
    IPurchase* _purchase = nullptr;
};

} // namespace quadlo::ui
