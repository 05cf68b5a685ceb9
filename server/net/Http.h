#pragma once
// Plain request and response values handed between the network layer and the endpoints.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quadlo::server::net {

struct Request {
    std::string method; // "GET", "POST", ...
    std::string target; // path with query, as sent
    std::string body;
    std::string session; // the "Quadlo-Session" header, empty when absent
    std::string peer; // remote address
};

struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers{}; // more header fields
    // Commits (a running count) that must be durable before the answer goes out; 0: none.
    std::uint64_t durableAfter = 0;
    // Runs when such an answer goes out (logs it).
    std::function<void()> sent{};

    static Response Json(std::string body, int status = 200) { return {status, std::move(body), "application/json"}; }
    static Response Text(std::string body, int status = 200) { return {status, std::move(body), "text/plain"}; }
    // A short JSON error: {"error":"<message>"}.
    // Never throws: bytes that are not UTF-8 in `message` are replaced.
    static Response Error(int status, std::string_view message);
    // 429 with the seconds to wait in Retry-After.
    static Response TooMany(std::chrono::seconds retryAfter);
};

} // namespace quadlo::server::net
