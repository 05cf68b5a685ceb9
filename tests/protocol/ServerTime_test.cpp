/*
 * Checks that a server time body is read as one signed 64-bit integer and written back as plain
 * digits, and that anything else is refused with an error text.
 */
#include "protocol/ServerTime.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quadlo::wire {
namespace {

TEST(ServerTime, ReadsTheWholeBodyAsASigned64BitInteger)
{
    struct Case {
        const char* body;
        std::int64_t value;
    };
    // Includes the largest 64-bit value, and a trailing newline, which is tolerated.
    const Case cases[] = {
        {"1700000000123456789", 1700000000123456789},   {"9223372036854775807", INT64_MAX}, {"-5", -5}, {"0", 0},
        {"1700000000123456789\n", 1700000000123456789},
    };
    for (const auto& c : cases) {
        auto decoded = DecodeServerTime(c.body);
        ASSERT_TRUE(decoded.Ok()) << c.body << ": " << decoded.error;
        EXPECT_EQ(decoded.value, c.value) << c.body;
    }
    EXPECT_EQ(EncodeServerTime(1700000000123456789), "1700000000123456789");
}

TEST(ServerTime, RefusesABodyThatIsNotAnInteger)
{
    // The long number is one above the 64-bit maximum, so it must be refused, not wrapped.
    for (const char* body : {"", "  ", "12a", "1.5", "+5", "{\"t\":1}", "9223372036854775808", "1 2"}) {
        auto decoded = DecodeServerTime(body);
        EXPECT_FALSE(decoded.Ok()) << body;
        EXPECT_FALSE(decoded.error.empty()) << body;
    }
}

} // namespace
} // namespace quadlo::wire
