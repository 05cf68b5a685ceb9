#pragma once
// Read-only look into a server's database file, for checks no endpoint shows.

#include <cstdint>
#include <string>

namespace quadlo::server::testing {

// The first column of the first row of `sql`, or -1 without a row.
std::int64_t QueryInt(const std::string& dbPath, const std::string& sql);

} // namespace quadlo::server::testing
