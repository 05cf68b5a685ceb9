#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quadlo::ui {

// The platform's in-app purchase service for consumable products, as the purchase controller
// uses it. A completed payment stays pending in the store until it is confirmed; the store
// delivers every pending payment again after each start. Main thread only: every callback
// runs on the main thread, never inside the call that caused it.
class IStoreService {
public:
    struct Product {
        std::string packId;
        std::string storeId; // the id on this store
        int gold = 0; // the payout
    };
    struct Payment {
        std::string packId;
        std::string storeId;
        std::string receipt;
        std::string transactionId; // the store's own, one per payment
    };
    struct Listener {
        std::function<void(bool ready)> started;
        std::function<void(const Payment&)> paid;
        std::function<void(const std::string& packId)> failed;
    };

    virtual ~IStoreService() = default;

    // Registers the products; `started` reports once whether the store can sell them.
    virtual void Start(std::vector<Product> products, Listener listener) = 0;
    virtual std::string Price(const std::string& packId) = 0;
    virtual void Purchase(const std::string& packId) = 0;
    // Consumes the pending payment; unknown ids are ignored.
    virtual void Confirm(const std::string& transactionId) = 0;
};

} // namespace quadlo::ui
