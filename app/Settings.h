#pragma once

#include "platform/http/HttpLimits.h"

#include <map>
#include <string>

namespace quadlo::app {

// Build settings with build-time defaults for a local server; the launcher may override them.
struct Settings {
    std::string restUrl = "http://127.0.0.1:8080";
    std::string pubSubUrl = "ws://127.0.0.1:8080/pubsub";
    int buildNumber = 203;
    // Every REST request of the client fails without status once it outlasts these.
    platform::HttpLimits http{};

    // The server credits gold packs without a store receipt (it runs with --dev-store): the
    // desktop store sells them. Without it the gold shop says the store is unavailable.
    bool devStore = false;
    // The rewarded videos of the desktop build: what each placement pays (the shop's in gold,
    // a game-over one in percent of the stake) and how long a video plays.
    std::map<std::string, int> adAmounts{{"shop", 100}, {"game-won", 50}, {"game-lost", 25}};
    double adVideoSeconds = 5;

    std::string version = "1.0.0";
    // The product website; player profile links are its base URL followed by "/user/".
    std::string websiteUrl = "https://quadlo.example.net";
    std::string communityUrl = "https://chat.quadlo.example.net/invite";
    std::string feedbackEmail = "feedback@quadlo.example.net";

    // Points both URLs at one server: the pub/sub URL is derived from the REST base URL.
    void SetServer(const std::string& restBaseUrl);
};

} // namespace quadlo::app
