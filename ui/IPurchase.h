#pragma once

#include <string>

namespace quadlo::ui {

// The gold packs on sale, by pack id ("gold_tier5"). A purchase ends with PurchaseEvent Done.
// Main thread only.
class IPurchase {
public:
    virtual ~IPurchase() = default;

    virtual bool IsAvailable() = 0;
    // The store's price text for the pack.
    virtual std::string GetLocalizedPrice(const std::string& id) = 0;
    // The gold the pack brings.
    virtual int GetPayout(const std::string& id) = 0;
    // Nothing while the store is unavailable.
    virtual void StartPurchase(const std::string& id) = 0;
    // Consumes the store's pending purchase of the pack once the server has credited it.
    virtual void ConfirmPending(const std::string& id) = 0;
};

} // namespace quadlo::ui
