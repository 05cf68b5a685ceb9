/*
 * Tick decides whether a batch may go and picks the kind by login state; the answer then trims the
 * outboxes and Ended reopens the gate. This relies on new events being added only at the back of
 * an outbox, so a count taken at the send still names the same events when the answer comes.
 */
#include "backend/LoggingDispatcher.h"

#include "backend/IBackendApi.h"
#include "backend/Logging.h"
#include "core/LocalStoreController.h"
#include "engine/Time.h"

#include <algorithm>

namespace quadlo::backend {

namespace {

// Removes the first `count` events, those a batch carried; later ones stay.
void RemoveSent(std::vector<wire::LogMsg>& outbox, std::size_t count)
{
    // The cap keeps the end iterator inside the outbox should it hold fewer events than were sent.
    outbox.erase(outbox.begin(), outbox.begin() + static_cast<std::ptrdiff_t>(std::min(count, outbox.size())));
}

} // namespace

void LoggingDispatcher::Tick(double)
{
    const double now = _time.Now();
    // The comparison is strict: after a batch that ended at 10, a tick at 12 still waits and one
    // at 12.1 sends.
    if (now - _lastDispatchTry <= DispatchInterval || _sending)
        return;
    if (_api.IsLoggedIn())
        SendUserBatch(now);
    else
        SendPublicBatch(now);
}

void LoggingDispatcher::SendUserBatch(double now)
{
    auto& publicOutbox = _logging.OutboxPublic();
    auto& privateOutbox = _logging.OutboxPrivate();
    // With 3 public and 2 private events sent and one private event recorded meanwhile, success
    // removes 3 and 2 and leaves the new one.
    const std::size_t amountPublic = publicOutbox.size();
    const std::size_t amountPrivate = privateOutbox.size();
    _buffer.clear();
    _buffer.reserve(amountPublic + amountPrivate);
    _buffer.insert(_buffer.end(), publicOutbox.begin(), publicOutbox.end());
    _buffer.insert(_buffer.end(), privateOutbox.begin(), privateOutbox.end());
    // Returning before the time is noted lets the next tick look again, so a first event need not
    // wait out another interval.
    if (_buffer.empty())
        return;

    // Set before the request, because an answer delivered at once would clear it in Ended and a
    // later set would block sending for good.
    _sending = true;
    _lastDispatchTry = now;
    // The REST client reports a failure; the events stay for the next attempt.
    _api.UserLogging(core::LocalStoreController::UniqueUserId(), _buffer)
        .Done(_lifetime.Guard([this, amountPublic, amountPrivate] {
            RemoveSent(_logging.OutboxPublic(), amountPublic);
            RemoveSent(_logging.OutboxPrivate(), amountPrivate);
            Ended();
        }),
              _lifetime.Guard([this](const core::Error&) { Ended(); }));
}

void LoggingDispatcher::SendPublicBatch(double now)
{
    const std::size_t amount = _logging.OutboxPublic().size();
    if (amount == 0)
        return;

    _sending = true;
    _lastDispatchTry = now;
    _api.PublicLogging(_logging.OutboxPublic())
        .Done(_lifetime.Guard([this, amount] {
            RemoveSent(_logging.OutboxPublic(), amount);
            Ended();
        }),
              _lifetime.Guard([this](const core::Error&) { Ended(); }));
}

void LoggingDispatcher::Ended()
{
    // Failure passes here too, so a retry also waits the full interval, counted from the answer
    // and not from the send.
    _lastDispatchTry = _time.Now();
    _sending = false;
}

} // namespace quadlo::backend
