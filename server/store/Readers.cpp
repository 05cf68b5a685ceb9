#include "server/store/Readers.h"

#include <unordered_map>

#include "server/store/Database.h"

namespace quadlo::server::store {

namespace {

std::atomic<std::uint64_t> gNextId{1};

// This thread's connections by the id of the Readers that owns them. Ids are never reused, so an
// entry of a Readers since destroyed is never found again.
thread_local std::unordered_map<std::uint64_t, Database*> tConnections;

} // namespace

Readers::Readers(std::string path) : _path(std::move(path)), _id(gNextId.fetch_add(1))
{}

Readers::~Readers() = default;

Database& Readers::ForThisThread()
{
    if (auto it = tConnections.find(_id); it != tConnections.end())
        return *it->second;
    auto connection = std::make_unique<Database>(_path, Database::ReadOnly{});
    auto* db = connection.get();
    {
        std::lock_guard lock(_mutex);
        _connections.push_back(std::move(connection));
    }
    tConnections[_id] = db;
    return *db;
}

std::size_t Readers::Open() const
{
    std::lock_guard lock(_mutex);
    return _connections.size();
}

} // namespace quadlo::server::store
