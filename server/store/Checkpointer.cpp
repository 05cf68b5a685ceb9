#include "server/store/Checkpointer.h"

#include <sqlite3.h>

#include "server/Log.h"
#include "server/store/Database.h"

namespace quadlo::server::store {

Checkpointer::Checkpointer(const std::string& path, sqlite3* writer) : _writer(writer)
{
    int code = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        std::string message =
            "cannot open database " + path + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(code));
        sqlite3_close(_db);
        throw Error(message);
    }
    // The checkpoint syncs the log before it copies it back, and the file after.
    sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(_db, 0);
    _thread = std::thread([this] { Loop(); });
    sqlite3_wal_hook(_writer, &Checkpointer::OnCommit, this);
}

Checkpointer::~Checkpointer()
{
    sqlite3_wal_hook(_writer, nullptr, nullptr);
    {
        std::lock_guard lock(_mutex);
        _stopped = true;
        _due.notify_all();
    }
    if (_thread.joinable())
        _thread.join();
    sqlite3_close(_db);
}

std::uint64_t Checkpointer::Checkpoints() const
{
    std::lock_guard lock(_mutex);
    return _checkpoints;
}

int Checkpointer::OnCommit(void* self, sqlite3*, const char*, int pages)
{
    if (pages >= EveryPages) {
        auto* checkpointer = static_cast<Checkpointer*>(self);
        std::lock_guard lock(checkpointer->_mutex);
        checkpointer->_wanted = true;
        checkpointer->_due.notify_one();
    }
    return SQLITE_OK;
}

void Checkpointer::Loop()
{
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _due.wait(lock, [this] { return _stopped || _wanted; });
            if (_stopped)
                return;
            _wanted = false;
        }
        int code = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        // Busy: another checkpoint runs (a second server on the file); the next commit asks again.
        if (code != SQLITE_OK && code != SQLITE_BUSY)
            log::Warn("checkpoint-failed", {{"error", sqlite3_errmsg(_db)}});
        std::lock_guard lock(_mutex);
        ++_checkpoints;
    }
}

} // namespace quadlo::server::store
