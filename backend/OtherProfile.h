#pragma once

#include "backend/Lifetime.h"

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

    // Sends ModelChange OtherProfile when the profile arrived. Of overlapping fetches the
    // answer that arrives last stays in the model.
    void Fetch(const std::string& id);
    // A fetch is under way; false again at the first answer or failure.
    bool Fetching() const { return _fetching; }

private:
    IBackendApi& _api;
    core::SignalBus& _bus;
    model::OtherProfile& _profile;
    bool _fetching = false;
    Lifetime _lifetime;
};

} // namespace quadlo::backend
