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
// UTF-8 of MinNicknameCharacters to MaxNicknameCharacters code points and holds no control
// character (C0, DEL, C1, line and paragraph separators); none otherwise.
std::optional<std::string> CleanNickname(std::string_view nick);

} // namespace quadlo::wire
