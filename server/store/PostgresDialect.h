#pragma once
// Turns the server's SQL, written in SQLite's spelling, into PostgreSQL's: the store keeps one
// text per statement and one schema for both databases.

#include <string>
#include <string_view>

namespace quadlo::server::store {

// "?" and "?N" parameters become "$N" (a bare "?" takes the number after the largest so far, as
// in SQLite); "INSERT OR IGNORE" becomes "INSERT ... ON CONFLICT DO NOTHING"; columns named
// after words PostgreSQL reserves ("full") are quoted. Quoted text and identifiers are left as
// they are.
std::string ToPostgres(std::string_view sql);

// Table definitions: 64-bit INTEGER, DOUBLE PRECISION for REAL, BYTEA for BLOB, TEXT compared
// byte by byte as SQLite does (prefix searches and CHECKs on ids rely on it), an INTEGER PRIMARY
// KEY numbered by the database, and no WITHOUT ROWID. Then as ToPostgres.
std::string ToPostgresSchema(std::string_view ddl);

} // namespace quadlo::server::store
