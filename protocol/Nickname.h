#pragma once
// The nickname rule, one definition for the client (which refuses a name before sending it)
// and the server (which trims and stores it).

#include <optional>
#include <string>
#include <string_view>

namespace quadlo::wire {

inline constexpr int MinNicknameCharacters = 3;
inline constexpr int MaxNicknameCharacters = 20;

// The nickname without leading and trailing white space when what is left is well-formed
// UTF-8 of at most MaxNicknameCharacters code points, at least MinNicknameCharacters of them
// ones that draw something (not zero-width, format, filler or combining), and holds no control
// character (C0, DEL, C1, line and paragraph separators) nor any mark that turns the text's
// direction; none otherwise.
std::optional<std::string> CleanNickname(std::string_view nick);

} // namespace quadlo::wire
