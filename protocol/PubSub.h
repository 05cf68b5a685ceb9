#pragma once
// The one message the server pushes over a user's socket: a short notice telling the
// client what to fetch again over REST.

#include <cstdint>
#include <string>

#include "protocol/Codec.h"

namespace quadlo::wire {

// Kinds of notice carried in PubSubEvent::msgType. Unknown values are passed on unchanged.
enum class PubSubEventType : std::int32_t {
    GameStarted = 0,
    MoveMade = 1,
    Chat = 2,
    CamUpdate = 3,
    Challenge = 4,
    ChallengeRejected = 5,
    FriendsAddRemove = 6,
};

struct PubSubEvent {
    std::int32_t msgType = 0; // a PubSubEventType value
    float paramFloat = 0; // the watched player's aim for CamUpdate
    std::string userId{}; // the friend who rejected, for ChallengeRejected

    bool operator==(const PubSubEvent&) const = default;
};

template <class V>
void Fields(V& v, PubSubEvent& r)
{
    v("msgType", r.msgType);
    v("paramFloat", r.paramFloat);
    v("userId", r.userId);
}

} // namespace quadlo::wire
