#include "protocol/Nickname.h"

#include "protocol/Utf8.h"

#include <cstddef>

namespace quadlo::wire {

namespace {

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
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
    for (std::size_t at = 0; at < nick.size(); ++count) {
        char32_t c = 0;
        if (!NextCodePoint(nick, at, c) || IsControl(c))
            return std::nullopt;
    }
    if (count < MinNicknameCharacters || count > MaxNicknameCharacters)
        return std::nullopt;
    return std::string(nick);
}

} // namespace quadlo::wire
