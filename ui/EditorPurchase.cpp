/*
 * Stands in for a phone store by letting a timer complete each payment and a JSON file remember it
 * until it is confirmed. The constructor loads that file, Start hands its payments to the listener
 * again, Purchase adds a new one after its delay, and Confirm removes it. They share _pending, and
 * the file is rewritten whole from it after each change. Start comes before Purchase, because it
 * supplies the products and the listener.
 */
#include "ui/EditorPurchase.h"

#include "core/Log.h"
#include "core/PromiseUpdater.h"
#include "core/StoreFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <utility>

namespace quadlo::ui {
namespace {

// "desktop-" and 24 random hex digits, 32 characters in all. Nothing is counted or stored, so ids
// from earlier runs that are still pending need no lookup to stay distinct.
std::string NewTransactionId()
{
    static std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id = "desktop-";
    for (int i = 0; i < 24; ++i)
        id.push_back("0123456789abcdef"[digit(device)]);
    return id;
}

} // namespace

EditorPurchase::EditorPurchase(bool available, std::filesystem::path folder, core::IPromiseTimer& timer)
    : _available(available), _file(std::move(folder) / PendingFileName), _timer(timer)
{
    Load();
}

EditorPurchase::~EditorPurchase() = default;

void EditorPurchase::Start(std::vector<Product> products, Listener listener)
{
    _products = std::move(products);
    _listener = std::move(listener);
    // Like a store's, the answer comes later, on the main thread.
    _timer.WaitFor(0).Done([this, alive = std::weak_ptr<const int>(_alive)] {
        // `this` may be used only after this check: _alive is destroyed with the object, which
        // expires the weak pointer.
        if (alive.expired())
            return;
        if (_listener.started)
            _listener.started(_available);
        // An unavailable store delivers nothing; the loaded payments stay in the file for a later
        // start.
        if (!_available)
            return;
        // Looped over as a copy, because a listener may call Confirm from inside `paid`, which
        // erases from _pending.
        const auto pending = _pending;
        for (const auto& payment : pending)
            if (_listener.paid)
                _listener.paid(payment);
    });
}

std::string EditorPurchase::Price(const std::string&)
{
    return PriceText;
}

void EditorPurchase::Purchase(const std::string& packId)
{
    const Product* product = Find(packId);
    if (!_available || !product) {
        // The refusal also goes through the timer, so the listener is not called from within
        // Purchase.
        _timer.WaitFor(0).Done([this, alive = std::weak_ptr<const int>(_alive), packId] {
            if (!alive.expired() && _listener.failed)
                _listener.failed(packId);
        });
        return;
    }
    Payment payment{product->packId, product->storeId, "", NewTransactionId()};
    payment.receipt =
        nlohmann::json{{"store", "desktop"}, {"productId", payment.storeId}, {"transactionId", payment.transactionId}}
            .dump();
    // The payment enters _pending only when the wait is over, so one cut short by the end of the
    // application leaves no trace.
    _timer.WaitFor(PaySeconds).Done([this, alive = std::weak_ptr<const int>(_alive), payment] {
        if (alive.expired())
            return;
        // Kept before it is reported: a payment is never lost between the two.
        _pending.push_back(payment);
        Save();
        if (_listener.paid)
            _listener.paid(payment);
    });
}

void EditorPurchase::Confirm(const std::string& transactionId)
{
    auto it = std::find_if(_pending.begin(), _pending.end(),
                           [&](const Payment& p) { return p.transactionId == transactionId; });
    // An unknown id, or one confirmed before, changes nothing and writes nothing.
    if (it == _pending.end())
        return;
    _pending.erase(it);
    Save();
}

void EditorPurchase::Load()
{
    core::StoreFile file(_file);
    std::optional<std::string> bytes;
    try {
        bytes = file.Read();
    } catch (const std::exception& e) {
        core::log::Error(std::string("store: pending purchases cannot be read: ") + e.what());
        return;
    }
    if (!bytes)
        return;
    // A missing key or a wrong type throws, so the file counts as a whole or not at all: if the
    // third entry is broken, the two already added are cleared too.
    try {
        const auto document = nlohmann::json::parse(*bytes);
        for (const auto& entry : document.at("pending"))
            _pending.push_back({entry.at("packId").get<std::string>(), entry.at("storeId").get<std::string>(),
                                entry.at("receipt").get<std::string>(), entry.at("transactionId").get<std::string>()});
    } catch (const std::exception& e) {
        // Kept aside rather than overwritten: the payments in it are not lost.
        _pending.clear();
        const auto kept = file.SetAside();
        core::log::Error("store: pending purchases unreadable (" + std::string(e.what()) + "), kept as " +
                         kept.string());
    }
}

void EditorPurchase::Save() const
{
    // The keys must match those Load reads. A failed write is only logged, and the list in memory
    // stays as it is.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : _pending)
        list.push_back(
            {{"packId", p.packId}, {"storeId", p.storeId}, {"receipt", p.receipt}, {"transactionId", p.transactionId}});
    try {
        core::StoreFile(_file).Write(nlohmann::json{{"pending", list}}.dump(1));
    } catch (const std::exception& e) {
        core::log::Error(std::string("store: pending purchases not saved: ") + e.what());
    }
}

// The pointer leads into _products and holds only until the next Start replaces them; null for an
// unknown pack.
const IStoreService::Product* EditorPurchase::Find(const std::string& packId) const
{
    for (const auto& product : _products)
        if (product.packId == packId)
            return &product;
    return nullptr;
}

} // namespace quadlo::ui
