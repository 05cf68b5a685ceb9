#pragma once

#include "platform/http/HttpLimits.h"

#include <string>

namespace quadlo::app {

// Build settings with build-time defaults for a local server; the launcher may override them.
struct Settings {
    std::string restUrl = "http://127.0.0.1:8080";
    std::string pubSubUrl = "ws://127.0.0.1:8080/pubsub";
    int buildNumber = 203;
    // Every REST request of the client fails without status once it outlasts these.
    platform::HttpLimits http{};

    // Points both URLs at one server: the pub/sub URL is derived from the REST base URL.
    void SetServer(const std::string& restBaseUrl);
};

} // namespace quadlo::app
