#pragma once

#include "engine/Component.h"

#include <string>

namespace quadlo::ui {

class IPurchase;
class UITextArray;

// One gold pack in the shop: its price, and a tap on its button buys it. Menu scene; main thread.
class UIGoldShopEntry : public engine::ClonableComponent<UIGoldShopEntry> {
public:
    void Init(IPurchase& purchase) { _purchase = &purchase; }
    void Start() override;

    void SetPrice(const std::string& price);
    void OnClick();

    UITextArray* Price = nullptr; // configured
    std::string ProductId; // configured: the pack id

private:
    IPurchase* _purchase = nullptr;
};

} // namespace quadlo::ui
