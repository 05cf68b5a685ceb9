#include "server/store/PostgresConnection.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "server/store/Database.h"
#include "server/store/PostgresDialect.h"

namespace quadlo::server::store {

namespace {

// Type ids of PostgreSQL's built-in types (pg_type.dat).
constexpr Oid BoolOid = 16;
constexpr Oid ByteaOid = 17;
constexpr Oid Int8Oid = 20;
constexpr Oid Float8Oid = 701;

std::string ErrorOf(pg_conn* conn, pg_result* result)
{
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

class PostgresStatement : public Statement {
public:
    PostgresStatement(PostgresConnection& connection, std::string sql)
        : _connection(connection), _sql(std::move(sql)), _name(connection.NextStatementName())
    {}
    ~PostgresStatement() override { Clear(); }

    bool Step() override
    {
        if (!_executed) {
            Execute();
            _executed = true;
            _row = -1;
        }
        if (_result && ++_row < PQntuples(_result))
            return true;
        // Done: like SQLite, the next Step runs the statement again with the same bindings.
        Clear();
        return false;
    }

    std::int64_t Int(int column) const override
    {
        const char* value = PQgetvalue(_result, _row, column);
        if (PQftype(_result, column) == BoolOid)
            return value[0] == 't' ? 1 : 0;
        return std::strtoll(value, nullptr, 10);
    }
    double Real(int column) const override { return std::strtod(PQgetvalue(_result, _row, column), nullptr); }
    std::string Text(int column) const override
    {
        const char* value = PQgetvalue(_result, _row, column);
        if (PQftype(_result, column) != ByteaOid)
            return std::string(value, PQgetlength(_result, _row, column));
        std::size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &size);
        if (!bytes)
            throw Error("cannot decode a bytea column");
        std::string out(reinterpret_cast<const char*>(bytes), size);
        PQfreemem(bytes);
        return out;
    }
    bool IsNull(int column) const override { return PQgetisnull(_result, _row, column) != 0; }

    void Reset() override
    {
        Clear();
        _values.clear();
        _types.clear();
        _formats.clear();
    }

protected:
    void BindInt(int index, std::int64_t value) override { Set(index, std::to_string(value), Int8Oid, 0); }
    void BindReal(int index, double value) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        Set(index, text, Float8Oid, 0);
    }
    // Text goes untyped, so that the server gives it the type its place in the statement needs.
    void BindText(int index, std::string_view value) override { Set(index, std::string(value), 0, 0); }
    void BindBytes(int index, std::string_view bytes) override { Set(index, std::string(bytes), ByteaOid, 1); }

private:
    void Set(int index, std::string value, Oid type, int format)
    {
        Clear();
        auto at = static_cast<std::size_t>(index - 1);
        if (_values.size() <= at) {
            _values.resize(at + 1);
            _types.resize(at + 1, 0);
            _formats.resize(at + 1, 0);
        }
        _values[at] = std::move(value);
        _types[at] = type;
        _formats[at] = format;
    }

    void Execute()
    {
        pg_conn* conn = _connection.Live();
        if (_preparedGeneration != _connection.Generation() || !_prepared || _preparedTypes != _types) {
            if (_prepared && _preparedGeneration == _connection.Generation())
                _name = _connection.NextStatementName(); // other parameter types: a statement of its own
            pg_result* prepared = PQprepare(conn, _name.c_str(), _sql.c_str(), static_cast<int>(_types.size()),
                                            _types.empty() ? nullptr : _types.data());
            _connection.Finish(prepared, _sql);
            _prepared = true;
            _preparedGeneration = _connection.Generation();
            _preparedTypes = _types;
        }
        std::vector<const char*> values(_values.size());
        std::vector<int> lengths(_values.size());
        for (std::size_t i = 0; i < _values.size(); ++i) {
            values[i] = _values[i] ? _values[i]->c_str() : nullptr;
            lengths[i] = _values[i] ? static_cast<int>(_values[i]->size()) : 0;
        }
        pg_result* result = PQexecPrepared(conn, _name.c_str(), static_cast<int>(values.size()),
                                           values.empty() ? nullptr : values.data(), lengths.data(),
                                           _formats.empty() ? nullptr : _formats.data(), 0);
        _result = _connection.Finish(result, _sql);
    }

    void Clear()
    {
        if (_result)
            PQclear(_result);
        _result = nullptr;
        _executed = false;
    }

    PostgresConnection& _connection;
    std::string _sql;
    std::string _name;
    bool _prepared = false;
    std::uint64_t _preparedGeneration = 0;
    std::vector<Oid> _preparedTypes;
    std::vector<std::optional<std::string>> _values;
    std::vector<Oid> _types;
    std::vector<int> _formats;
    pg_result* _result = nullptr;
    bool _executed = false;
    int _row = -1;
};

} // namespace

PostgresConnection::PostgresConnection(const std::string& url) : _url(url)
{
    _conn = PQconnectdb(_url.c_str());
    if (!_conn || PQstatus(_conn) != CONNECTION_OK) {
        std::string message = "cannot open database " + Redacted(url) + ": " + ErrorOf(_conn, nullptr);
        PQfinish(_conn);
        _conn = nullptr;
        throw UnavailableError(message);
    }
    // Notices (such as "relation already exists, skipping") are not errors; keep them off stderr.
    PQsetNoticeProcessor(
        _conn, [](void*, const char*) {}, nullptr);
}

PostgresConnection::PostgresConnection(const std::string& url, ReadOnly) : PostgresConnection(url)
{
    _sessionSetup = "SET default_transaction_read_only = on";
    Exec(_sessionSetup);
}

PostgresConnection::~PostgresConnection()
{
    PQfinish(_conn);
}

std::string PostgresConnection::Redacted(std::string_view url)
{
    std::string out(url);
    // postgresql://user:password@host/... : the password sits between the first ':' after the
    // scheme and the '@' that ends the user part.
    auto scheme = out.find("://");
    if (scheme != std::string::npos) {
        auto authorityStart = scheme + 3;
        auto authorityEnd = out.find_first_of("/?", authorityStart);
        auto at = out.rfind('@', authorityEnd == std::string::npos ? out.size() : authorityEnd);
        if (at != std::string::npos && at >= authorityStart) {
            auto colon = out.find(':', authorityStart);
            if (colon != std::string::npos && colon < at)
                out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // ...?password=secret&...
    for (std::size_t at = out.find("password="); at != std::string::npos; at = out.find("password=", at + 1)) {
        auto start = at + 9;
        auto end = out.find('&', start);
        out.replace(start, (end == std::string::npos ? out.size() : end) - start, "***");
    }
    return out;
}

pg_conn* PostgresConnection::Live()
{
    if (!_broken && PQstatus(_conn) == CONNECTION_OK)
        return _conn;
    if (_inTransaction)
        throw UnavailableError("the connection to the database broke during a transaction");
    PQreset(_conn);
    _broken = false;
    if (PQstatus(_conn) == CONNECTION_OK && !_sessionSetup.empty()) {
        pg_result* result = PQexec(_conn, _sessionSetup.c_str());
        bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!done) {
            _broken = true;
            throw UnavailableError("cannot set up the connection to the database again");
        }
    }
    if (PQstatus(_conn) != CONNECTION_OK)
        throw UnavailableError("cannot reach the database: " + ErrorOf(_conn, nullptr));
    ++_generation;
    return _conn;
}

std::string PostgresConnection::NextStatementName()
{
    return "q" + std::to_string(++_statementNames);
}

pg_result* PostgresConnection::Finish(pg_result* result, std::string_view what)
{
    auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        // Like SQLite's count, only writes change it; a write outside a transaction commits itself.
        const char* command = PQcmdStatus(result);
        const char* changed = PQcmdTuples(result);
        if (changed[0] && std::strncmp(command, "SELECT", 6) != 0) {
            _changes = std::atoi(changed);
            if (!_inTransaction && _changes > 0)
                ++_commits;
        }
        if (status == PGRES_TUPLES_OK && PQntuples(result) > 0)
            return result;
        PQclear(result);
        return nullptr;
    }
    std::string message = std::string(what.substr(0, 120)) + ": " + ErrorOf(_conn, result);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    bool constraint = state && std::strncmp(state, "23", 2) == 0;
    // No state: libpq's own failure (the socket closed). 08: connection, 57: the server shut down
    // or is starting up.
    bool unavailable = !state || std::strncmp(state, "08", 2) == 0 || std::strncmp(state, "57", 2) == 0;
    if (unavailable)
        _broken = true;
    if (result)
        PQclear(result);
    if (constraint)
        throw ConstraintError(message);
    if (unavailable)
        throw UnavailableError(message);
    throw Error(message);
}

void PostgresConnection::Exec(std::string_view sql)
{
    bool schema = sql.find("CREATE ") != std::string_view::npos || sql.find("ALTER TABLE") != std::string_view::npos;
    std::string text = schema ? ToPostgresSchema(sql) : ToPostgres(sql);
    pg_conn* conn = Live();
    Finish(PQexec(conn, text.c_str()), text);
}

std::unique_ptr<Statement> PostgresConnection::Prepare(std::string_view sql)
{
    return std::make_unique<PostgresStatement>(*this, ToPostgres(sql));
}

void PostgresConnection::Begin()
{
    Exec("BEGIN");
    _inTransaction = true;
}

void PostgresConnection::Commit()
{
    _inTransaction = false;
    // Not Live(): on a connection opened again, COMMIT would find no transaction and still succeed.
    if (_broken || PQstatus(_conn) != CONNECTION_OK)
        throw UnavailableError("the connection to the database broke before the commit");
    pg_result* result = PQexec(_conn, "COMMIT");
    // A failed transaction answers COMMIT with ROLLBACK instead of an error.
    bool rolledBack =
        result && PQresultStatus(result) == PGRES_COMMAND_OK && std::strcmp(PQcmdStatus(result), "ROLLBACK") == 0;
    Finish(result, "COMMIT");
    if (rolledBack)
        throw Error("the transaction was rolled back");
    ++_commits;
}

void PostgresConnection::Rollback()
{
    _inTransaction = false;
    if (!_broken && PQstatus(_conn) == CONNECTION_OK)
        Finish(PQexec(_conn, "ROLLBACK"), "ROLLBACK");
}

void PostgresConnection::BeginRead()
{
    Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

void PostgresConnection::EndRead()
{
    if (!_broken && PQstatus(_conn) == CONNECTION_OK)
        Finish(PQexec(_conn, "COMMIT"), "COMMIT");
}

} // namespace quadlo::server::store
