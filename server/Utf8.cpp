#include "server/Utf8.h"

namespace quadlo::server::utf8 {

bool Next(std::string_view text, std::size_t& pos, char32_t& out)
{
    auto byte = static_cast<unsigned char>(text[pos]);
    int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + length > text.size())
        return false;
    char32_t value = length == 1 ? byte : byte & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next >> 6) != 0x2)
            return false;
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr char32_t Min[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < Min[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    pos += length;
    out = value;
    return true;
}

bool IsValid(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t c = 0;
        if (!Next(text, pos, c))
            return false;
    }
    return true;
}

std::string_view Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    auto end = maxBytes;
    // Back up over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace quadlo::server::utf8
