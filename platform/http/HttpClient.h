#pragma once
// HTTP requests driven by the frame loop: Send never blocks, Pump (once per frame, main
// thread) moves every transfer forward and delivers finished results through callbacks.

#include "platform/http/HttpLimits.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quadlo::platform {

struct HttpResult {
    long status = 0; // HTTP status of the last attempt; 0 when no answer arrived
    std::string body{}; // the response body, also with an error status; empty without an answer
    std::string error{}; // empty on success: "HTTP 404", or why no answer arrived

    bool Ok() const { return error.empty(); }
};

struct HttpRequest {
    std::string url{};
    std::optional<std::string> jsonBody{}; // without: GET; with: POST as application/json
    int retries = 0; // further attempts after a failed one
    double retryDelaySeconds = 0; // from a failure to the next attempt
    double timeoutSeconds = 0; // per attempt; 0: the client's
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResult&)>;
    using Clock = std::function<double()>; // seconds

    struct Options {
        std::string caFile{}; // PEM trust anchors used instead of the system's; empty: the system's
        Clock clock{}; // times retry delays; empty: the steady clock
        double connectTimeoutSeconds = 0; // 0: the library's default (bounded by limits)
        HttpLimits limits{};
    };

    HttpClient();
    explicit HttpClient(Options options);
    // Drops the requests in flight without calling their callbacks.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Headers every client of the process sends, from each request's next attempt on. Main thread.
    static void SetDefaultHeader(const std::string& name, const std::string& value);
    static void RemoveDefaultHeader(const std::string& name);
    static std::map<std::string, std::string> DefaultHeaders();

    // Starts the request; `done` runs once, from Pump, with the last attempt's result.
    void Send(HttpRequest request, Callback done);
    void Get(std::string url, Callback done);
    void Post(std::string url, std::string json, Callback done);

    // Advances all transfers without waiting and runs the callbacks of those that finished.
    // Callbacks may send further requests.
    void Pump();
    // Blocks up to `maxSeconds` until a transfer has network activity; for tools and tests, never
    // for frames. False when nothing is in flight.
    bool Wait(double maxSeconds);
    // Requests sent whose callbacks have not run yet.
    std::size_t Pending() const;
    // Requests with an attempt on the wire now (not waiting for a retry's delay).
    std::size_t Running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace quadlo::platform
