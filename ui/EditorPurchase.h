#pragma once

#include "ui/IStoreService.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quadlo::core {
class IPromiseTimer;
}

namespace quadlo::ui {

// The store of the desktop build, which has no phone store: every payment succeeds after
// PaySeconds with a transaction id of its own. It sells only for a development server that
// credits purchases without a store receipt (the development-store setting); otherwise it
// reports that it did not start. Payments not yet confirmed are kept in PendingFileName in the
// device folder and delivered again, with the same transaction ids, at the next start.
// Application-wide; main thread only.
class EditorPurchase final : public IStoreService {
public:
    static constexpr double PaySeconds = 1.0;
    static constexpr const char* PendingFileName = "purchases.json";
    static constexpr const char* PriceText = "$1.00";

    // The timer must outlive this.
    EditorPurchase(bool available, std::filesystem::path folder, core::IPromiseTimer& timer);
    ~EditorPurchase() override;
    EditorPurchase(const EditorPurchase&) = delete;
    EditorPurchase& operator=(const EditorPurchase&) = delete;

    void Start(std::vector<Product> products, Listener listener) override;
    std::string Price(const std::string& packId) override;
    void Purchase(const std::string& packId) override;
    void Confirm(const std::string& transactionId) override;

    // The payments waiting for their confirmation, oldest first.
    const std::vector<Payment>& Pending() const { return _pending; }

private:
    void Load();
    void Save() const;
    const Product* Find(const std::string& packId) const;

    bool _available;
    std::filesystem::path _file;
    core::IPromiseTimer& _timer;
    std::vector<Product> _products;
    Listener _listener;
    std::vector<Payment> _pending;
    // Answers that come after this is gone are dropped.
    std::shared_ptr<const int> _alive = std::make_shared<const int>(0);
};

} // namespace quadlo::ui
