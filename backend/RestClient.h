#pragma once

#include "core/Promise.h"
#include "platform/http/HttpLimits.h"
#include "protocol/Codec.h"
#include "protocol/ServerTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace quadlo::engine {
class MainLoop;
}
namespace quadlo::platform {
class HttpClient;
}

namespace quadlo::backend {

// The requests of one REST client of the game server: sent at once, moved on and answered in
// the frame loop's HTTP phase, with the process-wide default headers. Answers are decoded
// into the promised type (a wire record, the server time as int64, or nothing for void).
// Requests still in flight when the client is destroyed are dropped: their promises never
// settle, so no callback reaches a destroyed requester through it. Main thread only.
class RestClient {
public:
    struct Retry {
        int count = 0; // further attempts after a failed one
        double delaySeconds = 0; // real time from a failure to the next attempt
    };

    // `baseUrl`: scheme and host without trailing slash; paths start with "/". The loop must
    // outlive the client. An attempt that outlasts `limits` fails without status.
    RestClient(std::string baseUrl, engine::MainLoop& loop, platform::HttpLimits limits = {});
    RestClient(const RestClient&) = delete;
    RestClient& operator=(const RestClient&) = delete;
    ~RestClient();

    const std::string& BaseUrl() const { return _baseUrl; }

    template <class T>
    core::Promise<T> Get(std::string path, Retry retry = {})
    {
        return Send<T>(std::move(path), std::nullopt, retry);
    }

    template <class T, class Body>
    core::Promise<T> Post(std::string path, const Body& body)
    {
        return Send<T>(std::move(path), wire::Encode(body), {});
    }

    // Requests whose promise has not settled yet.
    std::size_t Pending() const;
    // Requests with an attempt on the wire now (not waiting for a retry's delay).
    std::size_t Running() const;

private:
    struct Answer {
        long status = 0;
        std::string body;
        std::string error; // empty on success
    };
    using Done = std::function<void(const Answer&)>;

    template <class T>
    core::Promise<T> Send(std::string path, std::optional<std::string> body, Retry retry)
    {
        core::Promise<T> promise;
        Start(std::move(path), std::move(body), retry, [promise](const Answer& answer) mutable {
            if (!answer.error.empty()) {
                promise.Reject({answer.error, static_cast<int>(answer.status), answer.body});
                return;
            }
            if constexpr (std::is_void_v<T>) {
                promise.Resolve();
            } else {
                auto decoded = DecodeAs<T>(answer.body);
                if (decoded.Ok())
                    promise.Resolve(std::move(decoded.value));
                else
                    promise.Reject({decoded.error, 0, {}});
            }
        });
        return promise;
    }

    template <class T>
    static wire::Decoded<T> DecodeAs(const std::string& body)
    {
        if constexpr (std::is_same_v<T, std::int64_t>)
            return wire::DecodeServerTime(body);
        else
            return wire::Decode<T>(body);
    }

    void Start(std::string path, std::optional<std::string> body, Retry retry, Done done);

    std::string _baseUrl;
    engine::MainLoop& _loop;
    std::unique_ptr<platform::HttpClient> _http;
    std::uint64_t _pumpHook = 0;
};

} // namespace quadlo::backend
