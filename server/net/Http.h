#pragma once
// Plain request and response values handed between the network layer and the endpoints.

#include <string>
#include <string_view>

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

    static Response Json(std::string body, int status = 200) { return {status, std::move(body), "application/json"}; }
    static Response Text(std::string body, int status = 200) { return {status, std::move(body), "text/plain"}; }
    // A short JSON error: {"error":"<message>"}.
    static Response Error(int status, std::string_view message);
};

} // namespace quadlo::server::net
