/*
 * Turns each cube operation into one GET request whose path carries the user id kept by
 * SetSession. SetSession therefore has to run before Buy or Select; until then the id is empty.
 */
#include "backend/CubeApi.h"

#include "backend/Logged.h"
#include "protocol/Routes.h"

namespace quadlo::backend {

CubeApi::CubeApi(std::string uri, engine::MainLoop& loop, platform::HttpLimits limits)
    : _rest(std::move(uri), loop, limits)
{}

void CubeApi::SetSession(std::string_view user, std::string_view)
{
    _userId = user;
}

core::Promise<void> CubeApi::Buy(int cubeId)
{
    return Logged("Cube.Buy", _rest.Get<void>(wire::path::CubeBuy(_userId, cubeId)));
}

core::Promise<wire::UserInfo> CubeApi::Select(int cubeId)
{
    return Logged("Cube.Select", _rest.Get<wire::UserInfo>(wire::path::CubeSelect(_userId, cubeId)));
}

} // namespace quadlo::backend
