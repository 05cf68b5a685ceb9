#pragma once
// The whole game server: database, catalogues, game services, endpoints and network.

#include <cstdint>
#include <memory>

#include "server/Options.h"

namespace quadlo::server {

class Server {
public:
    // Opens and migrates the database and loads the catalogues; throws with a message on failure.
    explicit Server(const Options& options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Restores running matches and starts listening.
    void Start();
    std::uint16_t Port() const;
    // Stops accepting, finishes running requests, stops the timers and closes the database.
    void Stop();

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

} // namespace quadlo::server
