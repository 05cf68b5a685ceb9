#pragma once
// Checks one record against a literal JSON text both ways: encoding gives exactly the text
// (keys in wire order, nothing extra), and decoding the text gives the record back.

#include <gtest/gtest.h>

#include <string_view>

#include "protocol/Codec.h"

namespace quadlo::wire::testing {

template <class T>
void ExpectGolden(const T& record, std::string_view text)
{
    EXPECT_EQ(Encode(record), text);
    auto decoded = Decode<T>(text);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_TRUE(decoded.value == record) << "decoded: " << Encode(decoded.value);
}

} // namespace quadlo::wire::testing
