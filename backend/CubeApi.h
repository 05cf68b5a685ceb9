#pragma once

#include "backend/ICubesApi.h"
#include "backend/RestClient.h"

#include <string>
#include <string_view>

namespace quadlo::backend {

// Cube skins of the logged-in player (see ICubesApi). A failure is logged as
// "Cube.<Operation>: <error>" and rejected. Application-wide; main thread only.
class CubeApi final : public ICubesApi {
public:
    // `uri`: the REST base URL; the loop pumps the requests.
    CubeApi(std::string uri, engine::MainLoop& loop, platform::HttpLimits limits = {});

    void SetSession(std::string_view user, std::string_view token) override;

    core::Promise<void> Buy(int cubeId) override;
    core::Promise<wire::UserInfo> Select(int cubeId) override;

    // Requests whose promise has not settled yet.
    std::size_t Pending() const { return _rest.Pending(); }

private:
    RestClient _rest;
    std::string _userId;
};

} // namespace quadlo::backend
