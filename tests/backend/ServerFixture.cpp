#include "tests/backend/ServerFixture.h"

#include "core/Restart.h"
#include "core/Signals.h"
#include "platform/http/HttpClient.h"
#include "protocol/Routes.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace quadlo::backend::testing {

Player RegisterPlayer(const ServerProcess& server, const std::string& nick)
{
    auto made = server.Http("GET", "/user/register?v=203");
    if (made.status != 200)
        throw std::runtime_error("register failed: " + made.body);
    auto json = nlohmann::json::parse(made.body);
    Player player{json["uniqueUserId"], json["secretId"], json["session"]["token"]};
    if (!nick.empty()) {
        auto named = player.Get(server, "/nick?v=" + wire::PercentEncode(nick));
        if (named.status != 200)
            throw std::runtime_error("nick failed: " + named.body);
    }
    return player;
}

Device::Device(const ServerProcess& server, const std::filesystem::path& folder)
    : Device(server.RestUrl(), server.PubSubUrl(), folder)
{}

Device::Device(const std::string& restUrl, const std::string& pubSubUrl, const std::filesystem::path& at)
    : ownFolder(at.empty() ? std::make_unique<core::testing::TempFolder>() : nullptr),
      folder(at.empty() ? ownFolder->Path() : at), capture([this](core::log::Level, const std::string& line) {
          std::scoped_lock lock(logMutex);
          log.push_back(line);
      }),
      store(folder), api(restUrl, session, loop), friends(restUrl, loop), cubes(restUrl, loop),
      pubSub(bus, tasks, actions, pubSubUrl), login(bus, pubSub, api, cubes, friends, session, store, tasks, 203)
{
    core::DeclareBaseSignals(bus);
    core::DeclareApiEvent(bus);
    loop.AddHook(engine::Phase::AppTick, [this] { actions.Tick(loop.GetTime().Delta()); });
    core::Restart::SetHandler([this](const std::string& scene) { restarts.push_back(scene); });
    platform::HttpClient::RemoveDefaultHeader(OnlineApi::SessionHeader);
}

Device::~Device()
{
    core::Restart::SetHandler({});
    login.Dispose();
}

void Device::Frame(double advanceSeconds)
{
    if (advanceSeconds > 0)
        platform.AdvanceClock(advanceSeconds);
    loop.RunFrame();
}

bool Device::RunUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(NetworkDeadlineSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        loop.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Device::RunUntilAnswered()
{
    return RunUntil([this] { return api.Pending() + friends.Pending() + cubes.Pending() == 0; });
}

bool Device::LogIn()
{
    login.FirstLogin();
    return RunUntil([this] { return session.IsLoggedIn; });
}

int Device::CountLog(const std::string& text) const
{
    std::scoped_lock lock(logMutex);
    int count = 0;
    for (const auto& line : log)
        count += line.find(text) != std::string::npos;
    return count;
}

std::vector<std::string> Device::PubSubChanges() const
{
    static const std::string marker = "pubsub: ";
    std::vector<std::string> changes;
    for (const auto& line : LogLines()) {
        const auto at = line.find(marker);
        if (at != std::string::npos && line.find(" -> ", at) != std::string::npos)
            changes.push_back(line.substr(at + marker.size()));
    }
    return changes;
}

std::vector<std::string> Device::LogLines() const
{
    std::scoped_lock lock(logMutex);
    return log;
}

Account::Account(const ServerProcess& server) : device(server)
{
    auto made = device.Take(device.api.Register(203));
    if (!made)
        throw std::runtime_error("register failed");
    id = made->uniqueUserId;
    secret = made->secretId;
    token = made->session.token;
    device.api.SetSessionToken(token);
    device.friends.SetSession(id, token);
    device.cubes.SetSession(id, token);
}

std::string WithUser(std::string pattern, const std::string& id)
{
    for (auto at = pattern.find('U'); at != std::string::npos; at = pattern.find('U', at + id.size()))
        pattern.replace(at, 1, id);
    return pattern;
}

} // namespace quadlo::backend::testing
