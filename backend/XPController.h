#pragma once

#include <string>
#include <string_view>

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::wire {
struct Profile;
}

namespace quadlo::backend {

class ISocialLogin;
namespace model {
struct Profile;
}

// Applies own-account records to the Profile model. Application-wide; main thread only.
class XPController {
public:
    XPController(model::Profile& profile, core::SignalBus& bus, ISocialLogin& socialLogin)
        : _profile(profile), _bus(bus), _socialLogin(socialLogin)
    {}

    // Fills the model from the record, starts the social sign-in when the account has no social
    // login linked, then announces ModelChange Profile.
    void ApiUpdate(const wire::Profile& data);

    // The id as players read it: a "-" after every third character ("abc-def-gh").
    static std::string DisplayId(std::string_view id);

private:
    model::Profile& _profile;
    core::SignalBus& _bus;
    ISocialLogin& _socialLogin;
};

} // namespace quadlo::backend
