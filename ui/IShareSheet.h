#pragma once

#include <string>

namespace quadlo::ui {

// The platform's share sheet: passes a text, or a picture of the screen, on to whatever the
// player chooses. Main thread only.
class IShareSheet {
public:
    virtual ~IShareSheet() = default;

    virtual void ShareText(const std::string& text) = 0;
    // The screen as it is drawn at the end of the current frame.
    virtual void ShareScreenshot() = 0;
};

} // namespace quadlo::ui
