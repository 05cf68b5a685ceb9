#pragma once

#include <string>

namespace quadlo::platform {

// Puts the text on the desktop's clipboard; false when there is none (no window was opened).
bool CopyToClipboard(const std::string& text);

} // namespace quadlo::platform
