#pragma once
// The PostgreSQL server the tests of one run share (scripts/test-postgres): the one ctest started
// for the run (QUADLO_TEST_STORE=postgresql:FOLDER), or else one this program starts at first use
// and stops at exit. Each test takes databases of its own in it.

#include <string>

namespace quadlo::server::testing {

class PostgresServer {
public:
    static PostgresServer& Shared();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // The URL of the database `name`, created when missing.
    std::string Database(const std::string& name);
    // Kills the server at once (as a crash would) and starts it again on the same data.
    void Restart();

    const std::string& Folder() const { return _folder; }

private:
    PostgresServer();

    std::string _folder;
    bool _own = false;
};

// True when this run's servers keep their state in PostgreSQL (QUADLO_TEST_STORE=postgresql[:FOLDER]).
bool OnPostgres();

} // namespace quadlo::server::testing
