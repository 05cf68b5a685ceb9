#pragma once
// UTF-8 checks for text from outside and cuts that keep stored text whole characters.

#include <cstddef>
#include <string_view>

namespace quadlo::server::utf8 {

// Decodes the code point at `pos` and moves past it; false on malformed input (overlong forms,
// surrogates and values above U+10FFFF included).
bool Next(std::string_view text, std::size_t& pos, char32_t& out);

bool IsValid(std::string_view text);

// The longest start of `text` of at most `maxBytes` bytes that ends on a character boundary.
std::string_view Prefix(std::string_view text, std::size_t maxBytes);

} // namespace quadlo::server::utf8
