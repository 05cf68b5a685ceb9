#pragma once

#include "protocol/PackCatalogue.h"
#include "ui/IPurchase.h"
#include "ui/IStoreService.h"

#include <map>
#include <string>
#include <vector>

namespace quadlo::backend {
class Profile;
}
namespace quadlo::core {
class SignalBus;
struct ApiEvent;
struct PurchaseEvent;
} // namespace quadlo::core

namespace quadlo::ui {

// Sells the gold packs through the store: a payment is reported to the server and consumed in
// the store only once the server has credited it, so one that is not credited (no answer, the
// app ended) comes again at the next start with the same transaction id. Unavailable until the
// store reports that it started. Payments the store delivers before the player is logged in
// (those pending from an earlier run come at once) are reported after the login.
// Application-wide; main thread only.
class StorePurchaseController final : public IPurchase {
public:
    static constexpr const char* UnavailablePrice = "$1?";

    // The store and the controller must outlive this.
    StorePurchaseController(IStoreService& store, backend::Profile& apiProfile, core::SignalBus& bus,
                            wire::PackCatalogue packs);
    ~StorePurchaseController() override;
    StorePurchaseController(const StorePurchaseController&) = delete;
    StorePurchaseController& operator=(const StorePurchaseController&) = delete;

    bool IsAvailable() override { return _available; }
    std::string GetLocalizedPrice(const std::string& id) override;
    int GetPayout(const std::string& id) override;
    void StartPurchase(const std::string& id) override;
    void ConfirmPending(const std::string& id) override;

private:
    void OnStarted(bool ready);
    void OnPaid(const IStoreService::Payment& payment);
    void OnPurchaseEvent(const core::PurchaseEvent& event);
    void OnApiEvent(const core::ApiEvent& event);
    void Report(const IStoreService::Payment& payment);

    IStoreService& _store;
    backend::Profile& _apiProfile;
    core::SignalBus& _bus;
    wire::PackCatalogue _packs;
    bool _available = false;
    bool _loggedIn = false;
    std::vector<IStoreService::Payment> _waiting; // paid before the login
    // Payments reported to the server and not yet confirmed: transaction id to pack id.
    std::map<std::string, std::string> _reported;
};

} // namespace quadlo::ui
