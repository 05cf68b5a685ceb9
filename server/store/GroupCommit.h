#pragma once
// Makes commits durable in groups. The database commits without syncing; whoever needs its
// commit on disk waits here, and one waiter syncs the write-ahead log for every commit written
// by then, while the others wait for that sync (or the next one) instead of syncing each.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace quadlo::server::store {

class GroupCommit {
public:
    // `durable`: commits already on disk when grouping starts.
    GroupCommit(std::string walPath, std::uint64_t durable);
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Commits up to `commits` (a running count) are written to the log, not yet synced.
    void Written(std::uint64_t commits);
    // Returns once commits up to `commits` are on disk. A failed sync ends the process: the
    // kernel may have dropped the pages, and a later sync would report success for them.
    void WaitDurable(std::uint64_t commits);

    std::uint64_t Durable() const;
    std::uint64_t Syncs() const;

private:
    void Sync();

    std::string _walPath;
    int _fd = -1;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::uint64_t _written = 0;
    std::uint64_t _durable = 0;
    std::uint64_t _syncs = 0;
    bool _syncing = false;
};

} // namespace quadlo::server::store
