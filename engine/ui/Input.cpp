/*
 * Cuts typed text into chunks that fit one TextInput, keeping UTF-8 code points whole.
 */
#include "engine/ui/Input.h"

#include <algorithm>

namespace quadlo::engine::ui {

std::vector<TextInput> TextInput::Split(std::string_view text)
{
    std::vector<TextInput> parts;
    while (!text.empty()) {
        std::size_t take = std::min(text.size(), MaxBytes);
        // Never cut a code point: back off over continuation bytes (10xxxxxx).
        if (take < text.size())
            while (take > 0 && (static_cast<unsigned char>(text[take]) & 0xC0) == 0x80)
                --take;
        // Reached when bytes 1 to 31 are all continuation bytes, which is not valid UTF-8. Taking
        // a full chunk keeps the loop advancing.
        if (take == 0)
            take = std::min(text.size(), MaxBytes);
        TextInput part;
        std::copy_n(text.data(), take, part.bytes.data());
        part.length = static_cast<std::uint8_t>(take);
        parts.push_back(part);
        text.remove_prefix(take);
    }
    return parts;
}

} // namespace quadlo::engine::ui
