/*
 * Checks, decodes and repairs UTF-8. The three public functions rely on one helper that measures
 * the sequence at a position, so they agree on what is well-formed. They differ in what a bad
 * sequence does: the check stops, the decoder refuses to advance, and the repair inserts a
 * replacement and skips the invalid bytes.
 */
#include "protocol/Utf8.h"

#include <cstddef>

namespace quadlo::wire {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `at`, or 0 with `bad` set to the bytes that form
// its maximal invalid part (at least 1).
std::size_t SequenceAt(std::string_view text, std::size_t at, std::size_t& bad)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // Never 0, which keeps the replacing loop moving forward.
    bad = 1;
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // past U+10FFFF
    } else {
        // 80 to BF only continue a sequence, C0 and C1 could only start overlong forms, and F5
        // upwards would pass U+10FFFF.
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size())
            return 0;
        const unsigned char next = byte(at + i);
        const bool fits = i == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        if (!fits)
            return 0;
        // Grows only after a byte fits: E2 82 cut off by the end of the text gives 2, hence one
        // replacement, while E0 80 gives 1 and the 80 is then judged on its own.
        bad = i + 1;
    }
    return length;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    std::size_t bad = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = SequenceAt(text, at, bad);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& out)
{
    std::size_t bad = 0;
    // The bound comes first because SequenceAt reads the lead byte without checking it.
    const std::size_t length = at < text.size() ? SequenceAt(text, at, bad) : 0;
    if (length == 0)
        return false;
    const auto lead = static_cast<unsigned char>(text[at]);
    // The mask strips the length marker: for E2 82 AC it is 0F, leaving 2, and the loop then
    // builds 82 and 20AC (hex).
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    at += length;
    out = value;
    return true;
}

std::string ReplaceInvalidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t bad = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = SequenceAt(text, at, bad);
        if (length == 0) {
            out += Replacement;
            at += bad;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

} // namespace quadlo::wire
