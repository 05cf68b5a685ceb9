#include "protocol/Nickname.h"

#include "protocol/Utf8.h"

#include <cstddef>

namespace quadlo::wire {

namespace {

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Marks that turn the direction of the text around them: in another player's list the name
// would reorder what follows it.
bool IsDirectionControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Code points that draw nothing on their own: zero-width and format characters, fillers,
// combining marks and variation selectors. A name needs enough others to be seen at all.
bool IsInvisible(char32_t c)
{
    return c == 0x00AD || c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 ||
        (c >= 0x200B && c <= 0x200D) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF || (c >= 0x0300 && c <= 0x036F) ||
        (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
        (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xE0100 && c <= 0xE01EF);
}

} // namespace

std::optional<std::string> CleanNickname(std::string_view nick)
{
    constexpr std::string_view space = " \t\r\n\v\f";
    const std::size_t first = nick.find_first_not_of(space);
    if (first == std::string_view::npos)
        return std::nullopt;
    nick = nick.substr(first, nick.find_last_not_of(space) - first + 1);
    int count = 0;
    int seen = 0;
    for (std::size_t at = 0; at < nick.size(); ++count) {
        char32_t c = 0;
        if (!NextCodePoint(nick, at, c) || IsControl(c) || IsDirectionControl(c))
            return std::nullopt;
        seen += !IsInvisible(c);
    }
    if (seen < MinNicknameCharacters || count > MaxNicknameCharacters)
        return std::nullopt;
    return std::string(nick);
}

} // namespace quadlo::wire
