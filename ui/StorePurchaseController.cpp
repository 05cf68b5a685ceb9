/*
 * Carries a payment from the store to the server and back. OnPaid holds it in _waiting until the
 * login or passes it to Report, which notes it in _reported and asks the server for the gold. The
 * purchase event that answers then confirms it in the store and drops the note. A payment that
 * gets no successful answer stays unconfirmed.
 */
#include "ui/StorePurchaseController.h"

#include "backend/Profile.h"
#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"

#include <utility>

namespace quadlo::ui {

StorePurchaseController::StorePurchaseController(IStoreService& store, backend::Profile& apiProfile,
                                                 core::SignalBus& bus, wire::PackCatalogue packs)
    : _store(store), _apiProfile(apiProfile), _bus(bus), _packs(std::move(packs))
{
    _bus.Subscribe<core::PurchaseEvent>(this, &StorePurchaseController::OnPurchaseEvent);
    _bus.Subscribe<core::ApiEvent>(this, &StorePurchaseController::OnApiEvent);
    std::vector<IStoreService::Product> products;
    for (const auto& pack : _packs.packs)
        products.push_back({pack.id, pack.googlePlayId, pack.gold});
    IStoreService::Listener listener;
    listener.started = [this](bool ready) { OnStarted(ready); };
    listener.paid = [this](const IStoreService::Payment& payment) { OnPaid(payment); };
    listener.failed = [this](const std::string&) { _bus.Fire(core::PurchaseEvent::CreateFailed()); };
    // Started last, when the subscriptions and the pack list that its callbacks depend on are in
    // place.
    _store.Start(std::move(products), std::move(listener));
}

StorePurchaseController::~StorePurchaseController()
{
    _bus.UnsubscribeAll(this);
}

std::string StorePurchaseController::GetLocalizedPrice(const std::string& id)
{
    return _available ? _store.Price(id) : UnavailablePrice;
}

int StorePurchaseController::GetPayout(const std::string& id)
{
    const auto* pack = _packs.Find(id);
    return pack ? pack->gold : 0;
}

void StorePurchaseController::StartPurchase(const std::string& id)
{
    if (!_available || !_packs.Find(id))
        return;
    // Fired before the store is asked, so the pending state comes ahead of any result.
    _bus.Fire(core::PurchaseEvent::CreatePending());
    _store.Purchase(id);
}

void StorePurchaseController::ConfirmPending(const std::string& id)
{
    if (!_available)
        return;
    // Matches by pack, so it confirms all reported payments of that pack, whereas OnPurchaseEvent
    // settles a single transaction.
    for (auto it = _reported.begin(); it != _reported.end();) {
        if (it->second == id) {
            _store.Confirm(it->first);
            it = _reported.erase(it);
        } else {
            ++it;
        }
    }
}

void StorePurchaseController::OnStarted(bool ready)
{
    _available = ready;
    if (!ready)
        core::log::Warning("store: the store did not start; the gold shop stays unavailable");
    _bus.Fire(core::PurchasesInitialized{ready});
}

void StorePurchaseController::OnPaid(const IStoreService::Payment& payment)
{
    const auto* pack = _packs.Find(payment.packId);
    // Neither reported nor confirmed, since there is no payout to ask the server for.
    if (!pack) {
        core::log::Warning("store: a payment for the unknown product '" + payment.packId + "' stays pending");
        return;
    }
    if (!_loggedIn) {
        _waiting.push_back(payment);
        return;
    }
    Report(payment);
}

void StorePurchaseController::Report(const IStoreService::Payment& payment)
{
    // Not checked for null: OnPaid lets only known packs through, also into _waiting, and the
    // catalogue does not change after construction.
    const auto* pack = _packs.Find(payment.packId);
    // Noted before the request, so that the answer finds its entry. A payment delivered twice
    // keeps one entry, as the transaction id is the key.
    _reported[payment.transactionId] = payment.packId;
    _apiProfile.PurchasedGold(pack->gold, payment.receipt, payment.packId, payment.storeId, payment.transactionId);
}

void StorePurchaseController::OnApiEvent(const core::ApiEvent& event)
{
    if (event.kind != core::ApiEventType::Login)
        return;
    _loggedIn = true;
    // The exchange empties _waiting before the first report, so a later login does not report the
    // same payments again.
    for (const auto& payment : std::exchange(_waiting, {}))
        Report(payment);
}

void StorePurchaseController::OnPurchaseEvent(const core::PurchaseEvent& event)
{
    // A failed purchase leaves its entry and the store's payment untouched.
    if (event.status != core::PurchaseEventStatus::Done || !event.success || !_available)
        return;
    if (!_packs.Find(event.id))
        return; // free gold and ad rewards
    // Only the payment the server answered for: another one of the same pack may still be
    // waiting for its credit.
    auto it = _reported.find(event.transactionId);
    if (it == _reported.end())
        return;
    // Confirm comes before the erase because it is given the key stored in the entry.
    _store.Confirm(it->first);
    _reported.erase(it);
}

} // namespace quadlo::ui
