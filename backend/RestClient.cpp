/*
 * Connects the promise-based client to the platform's HTTP client. Start turns a path, body and
 * retry rule into one request, and the result comes back through the Done callback as an Answer.
 * Nothing moves on by itself: a hook in the main loop's Http phase pumps the client.
 */
#include "backend/RestClient.h"

#include "engine/MainLoop.h"
#include "platform/http/HttpClient.h"

namespace quadlo::backend {

RestClient::RestClient(std::string baseUrl, engine::MainLoop& loop, platform::HttpLimits limits)
    : _baseUrl(std::move(baseUrl)), _loop(loop)
{
    platform::HttpClient::Options options;
    options.limits = limits;
    // Retry delays follow the game's real-time clock, which tests drive.
    options.clock = [&time = loop.GetTime()] { return time.RealTimeSinceStart(); };
    _http = std::make_unique<platform::HttpClient>(std::move(options));
    _pumpHook = _loop.AddHook(engine::Phase::Http, [http = _http.get()] { http->Pump(); }).value;
}

RestClient::~RestClient()
{
    // The hook holds a bare pointer to the HTTP client, so it goes first; _http is destroyed only
    // after this body.
    _loop.RemoveHook(engine::HookId{_pumpHook});
}

std::size_t RestClient::Pending() const
{
    return _http->Pending();
}

std::size_t RestClient::Running() const
{
    return _http->Running();
}

void RestClient::Start(std::string path, std::optional<std::string> body, Retry retry, Done done)
{
    platform::HttpRequest request;
    request.url = _baseUrl + path;
    request.jsonBody = std::move(body);
    request.retries = retry.count;
    request.retryDelaySeconds = retry.delaySeconds;
    _http->Send(std::move(request), [done = std::move(done)](const platform::HttpResult& result) {
        done(Answer{result.status, result.body, result.error});
    });
}

} // namespace quadlo::backend
