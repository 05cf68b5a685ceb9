#include "app/Settings.h"

namespace quadlo::app {

void Settings::SetServer(const std::string& restBaseUrl)
{
    restUrl = restBaseUrl;
    while (!restUrl.empty() && restUrl.back() == '/')
        restUrl.pop_back();
    std::string rest = restUrl;
    if (rest.rfind("https://", 0) == 0)
        pubSubUrl = "wss://" + rest.substr(8);
    else if (rest.rfind("http://", 0) == 0)
        pubSubUrl = "ws://" + rest.substr(7);
    else
        pubSubUrl = rest;
    pubSubUrl += "/pubsub";
}

} // namespace quadlo::app
