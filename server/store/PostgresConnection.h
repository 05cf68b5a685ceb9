#pragma once
// A connection to PostgreSQL through libpq. Statements are prepared on the server once per
// connection; a connection lost between transactions is opened again at the next statement
// (what was running when it broke fails, and nothing half-done is kept).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/store/Connection.h"

struct pg_conn;
struct pg_result;

namespace quadlo::server::store {

class PostgresConnection : public Connection {
public:
    // `url`: libpq's URL form. Its password, or PGPASSWORD, or a password file, is never shown.
    explicit PostgresConnection(const std::string& url);
    // Refuses every write (default_transaction_read_only).
    struct ReadOnly {};
    PostgresConnection(const std::string& url, ReadOnly);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // The URL with any password replaced by "***".
    static std::string Redacted(std::string_view url);

    void Exec(std::string_view sql) override;
    std::unique_ptr<Statement> Prepare(std::string_view sql) override;
    int Changes() const override { return _changes; }

    void Begin() override;
    void Commit() override;
    void Rollback() override;
    void BeginRead() override;
    void EndRead() override;

    void Checkpoint() override {}
    void GroupCommits() override {}
    std::uint64_t Commits() const override { return _commits; }
    void Written(std::uint64_t) override {}
    void WaitDurable(std::uint64_t) override {}
    std::uint64_t Durable() const override { return _commits; }
    std::uint64_t GroupSyncs() const override { return 0; }

    // For statements: the live connection (opened again if it broke outside a transaction),
    // and a number that changes whenever it was opened again (prepared statements are gone then).
    pg_conn* Live();
    std::uint64_t Generation() const { return _generation; }
    std::string NextStatementName();
    // Takes a finished result: throws on an error, counts changes and autocommitted writes.
    // Returns the result when it holds rows, otherwise clears it and returns null.
    pg_result* Finish(pg_result* result, std::string_view what);

private:
    std::string _url;
    std::string _sessionSetup; // run again on every new connection
    pg_conn* _conn = nullptr;
    bool _inTransaction = false;
    bool _broken = false; // a statement found the connection lost; libpq may not know it yet
    int _changes = 0;
    std::uint64_t _commits = 0;
    std::uint64_t _generation = 0;
    std::uint64_t _statementNames = 0;
};

} // namespace quadlo::server::store
