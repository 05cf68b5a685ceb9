#pragma once
// Cuts that keep stored text whole characters; checks of text from outside are the wire's
// (`wire::IsValidUtf8`), shared with the client.

#include <cstddef>
#include <string_view>

namespace quadlo::server::utf8 {

// The longest start of `text` of at most `maxBytes` bytes that ends on a character boundary.
std::string_view Prefix(std::string_view text, std::size_t maxBytes);

} // namespace quadlo::server::utf8
