/*
 * Writes the server clock as bare decimal text and reads it back; decoding trims white space,
 * parses what is left and puts the reason for a bad body in the result's error.
 */
#include "protocol/ServerTime.h"

#include <charconv>

namespace quadlo::wire {

std::string EncodeServerTime(std::int64_t nanoseconds)
{
    return std::to_string(nanoseconds);
}

Decoded<std::int64_t> DecodeServerTime(std::string_view body)
{
    constexpr std::string_view space = " \t\r\n";
    auto first = body.find_first_not_of(space);
    auto last = body.find_last_not_of(space);
    std::string_view text = first == std::string_view::npos ? std::string_view{} : body.substr(first, last - first + 1);

    Decoded<std::int64_t> result;
    auto end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, result.value);
    if (text.empty() || ec != std::errc{} || stop != end) {
        // from_chars may have stored a prefix: "12ab" yields 12 and stops at "a", so the value is
        // cleared to keep a failed result at 0.
        result.value = 0;
        result.error = ec == std::errc::result_out_of_range
            ? "server time out of range"
            : "server time is not an integer: '" + std::string(text.substr(0, 40)) + "'";
    }
    return result;
}

} // namespace quadlo::wire
