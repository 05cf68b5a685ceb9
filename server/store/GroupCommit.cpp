#include "server/store/GroupCommit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "server/Log.h"

namespace quadlo::server::store {

namespace {

[[noreturn]] void Fatal(const std::string& what, const std::string& path)
{
    log::Error("sync-failed", {{"file", path}, {"what", what}, {"error", std::strerror(errno)}});
    std::abort();
}

} // namespace

GroupCommit::GroupCommit(std::string walPath, std::uint64_t durable)
    : _walPath(std::move(walPath)), _written(durable), _durable(durable)
{}

GroupCommit::~GroupCommit()
{
    if (_fd >= 0)
        ::close(_fd);
}

void GroupCommit::Written(std::uint64_t commits)
{
    std::lock_guard lock(_mutex);
    _written = std::max(_written, commits);
}

void GroupCommit::WaitDurable(std::uint64_t commits)
{
    std::unique_lock lock(_mutex);
    while (_durable < commits) {
        if (_syncing) {
            _changed.wait(lock);
            continue;
        }
        // Lead a sync for everything written so far; commits written meanwhile join the next.
        _syncing = true;
        auto target = _written;
        lock.unlock();
        Sync();
        lock.lock();
        _syncing = false;
        _durable = std::max(_durable, target);
        ++_syncs;
        _changed.notify_all();
    }
}

std::uint64_t GroupCommit::Durable() const
{
    std::lock_guard lock(_mutex);
    return _durable;
}

std::uint64_t GroupCommit::Syncs() const
{
    std::lock_guard lock(_mutex);
    return _syncs;
}

void GroupCommit::Sync()
{
    // Any descriptor of the file syncs its pages. The log keeps its inode while the database is
    // open; should it be replaced, the new one is opened.
    struct stat current {};
    if (::stat(_walPath.c_str(), &current) != 0)
        Fatal("stat", _walPath);
    struct stat held {};
    if (_fd >= 0 && (::fstat(_fd, &held) != 0 || held.st_ino != current.st_ino || held.st_dev != current.st_dev)) {
        ::close(_fd);
        _fd = -1;
    }
    if (_fd < 0 && (_fd = ::open(_walPath.c_str(), O_RDWR | O_CLOEXEC)) < 0)
        Fatal("open", _walPath);
    if (::fdatasync(_fd) != 0)
        Fatal("fdatasync", _walPath);
}

} // namespace quadlo::server::store
