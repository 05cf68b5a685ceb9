#pragma once
// The body of the time endpoint: the server clock in nanoseconds as bare decimal digits.

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/Codec.h"

namespace quadlo::wire {

std::string EncodeServerTime(std::int64_t nanoseconds);

// Accepts an optional minus and digits only (surrounding white space tolerated); anything else is an error.
Decoded<std::int64_t> DecodeServerTime(std::string_view body);

} // namespace quadlo::wire
