#pragma once
// A redis-server of a test's own on a free loopback port, keeping nothing on disk.

#include <cstdint>
#include <memory>
#include <string>

namespace quadlo::testing {
class ChildProcess;
}

namespace quadlo::server::testing {

// A loopback port that is free at this moment (another process may take it before the caller).
std::uint16_t FreeLoopbackPort();

class RedisServer {
public:
    RedisServer();
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    std::uint16_t Port() const { return _port; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(_port); }
    // Ends the server (as an outage would); its port stays closed.
    void Stop();

private:
    std::uint16_t _port = 0;
    std::unique_ptr<quadlo::testing::ChildProcess> _process;
};

} // namespace quadlo::server::testing
