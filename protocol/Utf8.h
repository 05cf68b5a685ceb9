#pragma once
// Text from outside (a server's answer, a typed name, a file) may hold bytes that are not
// UTF-8; JSON cannot carry them, so they are replaced before the text is kept or sent.

#include <cstddef>
#include <string>
#include <string_view>

namespace quadlo::wire {

bool IsValidUtf8(std::string_view text);

// Decodes the code point at `at` and moves past it; false, leaving `at` as it was, on an
// ill-formed sequence there.
bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& out);

// The text with each ill-formed sequence (a stray or missing continuation byte, an overlong
// form, a surrogate, a code point past U+10FFFF) replaced by U+FFFD, one per maximal invalid
// part, as Unicode recommends; valid text comes back unchanged.
std::string ReplaceInvalidUtf8(std::string_view text);

} // namespace quadlo::wire
