#include "tests/server/support/RedisServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestLabel.h"

namespace quadlo::server::testing {

std::uint16_t FreeLoopbackPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0)
            close(fd);
        throw std::runtime_error("no free port");
    }
    close(fd);
    return ntohs(address.sin_port);
}

RedisServer::RedisServer()
{
    quadlo::testing::RequireNotUnit("redis-server");
    // The port is free a moment before redis-server takes it; another taker makes it fail, so try again.
    for (int attempt = 0; attempt < 5 && !_process; ++attempt) {
        _port = FreeLoopbackPort();
        auto process = std::make_unique<quadlo::testing::ChildProcess>(
            std::vector<std::string>{"/usr/bin/redis-server", "--port", std::to_string(_port), "--bind", "127.0.0.1",
                                     "--save", "", "--appendonly", "no", "--daemonize", "no"});
        if (process->WaitForLine(
                quadlo::testing::ChildProcess::Stream::Out,
                [](const std::string& line) { return line.find("Ready to accept connections") != std::string::npos; },
                std::chrono::seconds(10)))
            _process = std::move(process);
    }
    if (!_process)
        throw std::runtime_error("redis-server did not start");
}

void RedisServer::Stop()
{
    if (_process)
        _process->Terminate();
    _process.reset();
}

RedisServer::~RedisServer()
{
    if (_process)
        _process->Terminate();
}

} // namespace quadlo::server::testing
