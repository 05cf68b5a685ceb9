#pragma once

#include <string>

namespace quadlo::platform {

// Where a push bridge reports the token its push service gave; the client's push registration
// implements it, so that the bridges need nothing above this folder.
class IPushRegistration {
public:
    virtual ~IPushRegistration() = default;

    // The push platform's name ("fcm") and the token. Main thread.
    virtual void SetPushID(const std::string& platform, const std::string& id) = 0;
};

} // namespace quadlo::platform
