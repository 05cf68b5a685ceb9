#pragma once

#include <string>

namespace quadlo::platform {

// Hands a link (https:, mailto: or file:) to the desktop's default handler through xdg-open,
// without a shell; other schemes are refused. False when it could not be started.
bool OpenWithDefaultHandler(const std::string& url);

} // namespace quadlo::platform
