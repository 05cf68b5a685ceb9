#pragma once

#include "backend/Lifetime.h"

#include <cstdint>
#include <string>

namespace quadlo::core {
class SignalBus;
}

namespace quadlo::backend {

class IBackendApi;
namespace model {
struct OtherProfile;
}

// Fetches another player's public profile into the OtherProfile model, for profile screens
// and the opponent's name in a match. Application-wide; main thread only.
class OtherProfile {
public:
    OtherProfile(IBackendApi& api, core::SignalBus& bus, model::OtherProfile& profile)
        : _api(api), _bus(bus), _profile(profile)
    {}

    // Sends ModelChange OtherProfile when the profile arrived. Only the answer to the last
    // fetch counts: an older one that arrives later is dropped, so the model never shows a
    // player other than the one asked for last.
    void Fetch(const std::string& id);
    // The last fetch is under way; false once it is answered or failed.
    bool Fetching() const { return _fetching; }
    // The last fetch failed: the model still holds whoever was fetched before, not this id.
    bool Failed() const { return _failed; }
    // The id asked for last.
    const std::string& RequestedId() const { return _requested; }

private:
    IBackendApi& _api;
    core::SignalBus& _bus;
    model::OtherProfile& _profile;
    bool _fetching = false;
    bool _failed = false;
    std::string _requested;
    std::uint64_t _request = 0; // which fetch is the last
    Lifetime _lifetime;
};

} // namespace quadlo::backend
