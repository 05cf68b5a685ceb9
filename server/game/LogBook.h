#pragma once
// Remote log batches of the clients, kept within size and count caps. Excess is dropped
// quietly: the client resends a refused batch forever, so refusing would only repeat it.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "protocol/Account.h"

namespace quadlo::server::game {

struct World;

struct LogCaps {
    int messagesPerBatch = 100;
    int varsPerMessage = 16;
    std::size_t textLength = 256;
    int messagesPerUserPerDay = 2000;
    int publicMessagesPerPeerPerHour = 200;
    int retentionDays = 30;
};

class LogBook {
public:
    explicit LogBook(World& world, LogCaps caps = {}) : _world(world), _caps(caps) {}

    // `userId` is empty for the public endpoint; then `peer` (the remote address) is counted.
    // Returns how many messages were kept.
    int Store(const std::string& userId, const std::string& peer, const wire::LoggingRequest& request);
    // Deletes log rows older than the retention, a bounded batch at a time.
    void Sweep();

private:
    World& _world;
    LogCaps _caps;
    struct PeerCount {
        std::int64_t hour = 0;
        int count = 0;
    };
    std::unordered_map<std::string, PeerCount> _peers;
};

} // namespace quadlo::server::game
