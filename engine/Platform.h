#pragma once

#include "engine/ui/Input.h"

#include <string>
#include <variant>
#include <vector>

namespace quadlo::engine {

// A rectangle in screen pixels, origin at the top left.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// Facts about the device the game runs on.
struct DeviceInfo {
    std::string platform; // "Headless", "Linux", "Android", ...
    std::string model;
    int screenWidth = 0;
    int screenHeight = 0;
    ScreenRect safeArea; // the part of the screen no notch or system bar covers
};

// The application gained (true) or lost (false) the input focus.
struct FocusChanged {
    bool focused = true;
};
// The application was paused (true, sent to the background) or resumed (false).
struct PauseChanged {
    bool paused = false;
};
// The user or the system asked the application to end.
struct QuitRequested {};

// What a platform reports between frames, in the order it happened. Pointer, key and text
// input go to the UI's event system.
using PlatformEvent =
    std::variant<FocusChanged, PauseChanged, QuitRequested, ui::PointerInput, ui::KeyInput, ui::TextInput>;

// The outside world as the main loop sees it: a window (or none), its events, a clock and
// the frame pacing. Main thread only.
class IPlatform {
public:
    virtual ~IPlatform() = default;

    virtual DeviceInfo Device() const = 0;
    // Unscaled seconds from any fixed origin, never going backwards; the frame clock samples it.
    virtual double Seconds() = 0;
    // Appends the events that arrived since the last call.
    virtual void PollEvents(std::vector<PlatformEvent>& out) = 0;

    // Frames per second the platform aims at; 0 or less means as fast as it can.
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual int TargetFrameRate() const = 0;

    // Called once per frame after the render phases: shows what was drawn and waits until
    // the next frame is due at the target frame rate.
    virtual void EndFrame() = 0;

    // Brings the window in front of the others (restoring it when minimised), as a link opened
    // elsewhere on the desktop asks; a platform without a window does nothing.
    virtual void BringToFront() {}
};

} // namespace quadlo::engine
