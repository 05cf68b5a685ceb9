#pragma once

#include <string>

namespace quadlo::platform {

// Where the desktop's reminders appear once they are due. Main thread only.
class IReminderDisplay {
public:
    virtual ~IReminderDisplay() = default;

    virtual void Show(const std::string& title, const std::string& text) = 0;
    // Takes back every reminder shown so far that is still on the screen.
    virtual void WithdrawAll() = 0;
};

} // namespace quadlo::platform
