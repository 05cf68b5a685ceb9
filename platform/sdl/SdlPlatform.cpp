/*
 * Opens the SDL window with its OpenGL context and links them to the engine's frame loop.
 * PollEvents drains SDL's queue through Map, which turns window, mouse, touch, key and text events
 * into engine events, and then adds those other code has pushed. Pointer positions are in drawable
 * pixels counted from the bottom left. EndFrame runs the callbacks, shows the frame and waits for
 * the target rate, using the clock that starts at the end of the constructor.
 */
#include "platform/sdl/SdlPlatform.h"

#include "core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quadlo::platform {
namespace {

using engine::ui::Key;
using engine::ui::PointerAction;

// The mouse has a number below all finger numbers, so a finger never shares a pointer with it.
constexpr int MousePointer = 0;
constexpr int FirstFingerPointer = 1;

// Keys not listed become Unknown, which Map drops; typed characters arrive separately as text
// input.
Key KeyOf(SDL_Keycode code)
{
    switch (code) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_TAB: return Key::Tab;
    case SDLK_SPACE: return Key::Space;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    default: return Key::Unknown;
    }
}

} // namespace

// The frame rate is read from _options because the parameter has been moved from by then.
SdlPlatform::SdlPlatform(Options options) : _options(std::move(options)), _targetFrameRate(_options.targetFrameRate)
{
    // A tap is one pointer: no mouse made up from touches, no touches made up from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The hints above are set first, as SDL reads some of them while the video subsystem starts.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw OpenError(std::string("no display to open a window on (") + SDL_GetError() + ")");
    // Without a display SDL falls back to drawing off screen: nobody would see the game. That
    // is for tests that ask for it by name only.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
        !(asked && std::string_view(asked) == driver)) {
        // The destructor does not run when a constructor throws, so each failure from here on
        // undoes the earlier steps itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw OpenError(std::string("no display to open a window on (SDL found none but its ") + driver +
                        " driver; is DISPLAY or WAYLAND_DISPLAY set?)");
    }

    // These attributes are global to SDL and are read when the window and context are created, so
    // they are cleared and set before both.
    SDL_GL_ResetAttributes();
    if (_options.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Multisampling happens in the renderer's own framebuffer: the display may offer no such visual.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    int width = std::max(_options.width, 64);
    int height = std::max(_options.height, 64);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Shrinks both sides by one factor to fit 95% of the usable screen and never enlarges. An
        // 800 x 1600 window on 1920 x 1000 usable gets min(1, 2.28, 0.59375) and opens at 475 x
        // 950.
        const double fit = std::min({1.0, 0.95 * usable.w / width, 0.95 * usable.h / height});
        width = static_cast<int>(width * fit);
        height = static_cast<int>(height * fit);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= _options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _window =
        SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!_window) {
        // Copied before the cleanup, since later SDL calls may replace the error text.
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw OpenError("cannot open a window (" + reason + ")");
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        const std::string reason = SDL_GetError();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw OpenError(std::string("no OpenGL ") + (_options.gles ? "ES 3.0" : "3.3") + " context (" + reason + ")");
    }
    SDL_GL_MakeCurrent(_window, _context);
    // The swap interval belongs to the current context, so this comes after SDL_GL_MakeCurrent.
    SetVsync(_options.vsync);
    // SDL 2 can switch text input on by itself when video starts; it stays off until
    // SetTextInputActive asks for it.
    SDL_StopTextInput();

    // Time zero for Seconds, and so for the frame pacing.
    _counterStart = SDL_GetPerformanceCounter();
    _counterFrequency = static_cast<double>(SDL_GetPerformanceFrequency());
}

// Released in reverse order of creation: the context needs its window, and both need the video
// subsystem.
SdlPlatform::~SdlPlatform()
{
    if (_context)
        SDL_GL_DeleteContext(_context);
    if (_window)
        SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// _vsync records what the driver accepted, not what was asked: it stays false when both intervals
// are refused.
void SdlPlatform::SetVsync(bool on)
{
    _vsync = false;
    if (on) // adaptive where offered: a late frame shows at once instead of waiting a whole refresh
        _vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
        SDL_GL_SetSwapInterval(0);
}

// In pixels, which on a high-DPI display can be more than the window size SDL reports.
glm::ivec2 SdlPlatform::DrawableSize() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

engine::DeviceInfo SdlPlatform::Device() const
{
    engine::DeviceInfo info;
    info.platform = SDL_GetPlatform();
    info.model = "Desktop";
    const glm::ivec2 size = DrawableSize();
    info.screenWidth = size.x;
    info.screenHeight = size.y;
    const int top = std::clamp(_options.safeTop, 0, size.y);
    // The bottom inset gets only what the top leaves, so the height cannot go negative: at 100
    // high, insets of 80 and 50 become 80 and 20, with a safe height of 0.
    const int bottom = std::clamp(_options.safeBottom, 0, size.y - top);
    info.safeArea = {0, top, size.x, size.y - top - bottom};
    return info;
}

double SdlPlatform::Seconds()
{
    // The whole counts are subtracted before the conversion, so a large counter value costs no
    // precision.
    return static_cast<double>(SDL_GetPerformanceCounter() - _counterStart) / _counterFrequency;
}

// The mutex lets other threads call this; the event waits for the next PollEvents.
void SdlPlatform::Push(engine::PlatformEvent event)
{
    std::lock_guard lock(_injectedMutex);
    _injected.push_back(std::move(event));
}

// Appends to out without clearing it. SDL's events come first, then the pushed ones in the order
// they were pushed.
void SdlPlatform::PollEvents(std::vector<engine::PlatformEvent>& out)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Map(event, out);
    std::lock_guard lock(_injectedMutex);
    for (auto& injected : _injected)
        out.push_back(std::move(injected));
    _injected.clear();
}

// SDL gives window units from the top left. In an 800 x 600 window with a 1600 x 1200 drawable,
// the mouse at (0, 0) becomes (1, 1199). A window side of zero gives a scale of 1 instead of a
// division by zero.
glm::vec2 SdlPlatform::MousePosition(int x, int y) const
{
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    const glm::ivec2 drawable = DrawableSize();
    const float sx = windowW > 0 ? static_cast<float>(drawable.x) / static_cast<float>(windowW) : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(drawable.y) / static_cast<float>(windowH) : 1.0f;
    // The centre of the pixel under the mouse, counted from the bottom left.
    return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(drawable.y) - (static_cast<float>(y) + 0.5f) * sy};
}

// Gives a finger the lowest free number from 1 up and keeps it until the finger lifts: with 1 and
// 3 in use, a new finger gets 2. Without allocate, an unknown finger gives -1.
int SdlPlatform::FingerPointer(std::int64_t finger, bool allocate)
{
    if (auto it = _fingers.find(finger); it != _fingers.end())
        return it->second;
    if (!allocate)
        return -1;
    int id = FirstFingerPointer;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [sdlId, pointer] : _fingers)
            taken = taken || pointer == id;
        // Leaving by break skips the loop's ++id, which would otherwise step past the free number.
        if (!taken)
            break;
    }
    _fingers[finger] = id;
    return id;
}

void SdlPlatform::Map(const SDL_Event& event, std::vector<engine::PlatformEvent>& out)
{
    using engine::ui::PointerInput;
    switch (event.type) {
    case SDL_QUIT: out.emplace_back(engine::QuitRequested{}); break;
    case SDL_APP_WILLENTERBACKGROUND: out.emplace_back(engine::PauseChanged{true}); break;
    case SDL_APP_DIDENTERFOREGROUND: out.emplace_back(engine::PauseChanged{false}); break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.emplace_back(engine::FocusChanged{true}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _mouseDown = false;
            out.emplace_back(engine::FocusChanged{false});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The flag lets one PauseChanged through per change. SDL also sends SHOWN when a
            // window first appears, which must not count as a resume.
            if (!_minimized) {
                _minimized = true;
                out.emplace_back(engine::PauseChanged{true});
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            if (_minimized) {
                _minimized = false;
                out.emplace_back(engine::PauseChanged{false});
            }
            break;
        // SDL also sends SDL_QUIT when the last window closes, so one click can give two
        // QuitRequested events.
        case SDL_WINDOWEVENT_CLOSE: out.emplace_back(engine::QuitRequested{}); break;
        default: break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        _mouseDown = true;
        // Capturing keeps motion and the release coming while a drag runs outside the window.
        SDL_CaptureMouse(SDL_TRUE);
        out.emplace_back(
            PointerInput{MousePointer, PointerAction::Down, MousePosition(event.button.x, event.button.y)});
        break;
    case SDL_MOUSEMOTION:
        // Motion counts only while the left button is held; hovering sends nothing.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown)
            break;
        out.emplace_back(
            PointerInput{MousePointer, PointerAction::Move, MousePosition(event.motion.x, event.motion.y)});
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !_mouseDown)
            break;
        _mouseDown = false;
        SDL_CaptureMouse(SDL_FALSE);
        out.emplace_back(PointerInput{MousePointer, PointerAction::Up, MousePosition(event.button.x, event.button.y)});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const bool down = event.type == SDL_FINGERDOWN;
        const int id = FingerPointer(event.tfinger.fingerId, down);
        if (id < 0)
            break; // a finger that went down before the window saw it
        const glm::ivec2 size = DrawableSize();
        // SDL gives touches as fractions of the window from the top left, so y is flipped and both
        // are scaled to pixels.
        const glm::vec2 at{event.tfinger.x * static_cast<float>(size.x),
                           (1.0f - event.tfinger.y) * static_cast<float>(size.y)};
        const PointerAction action = down ? PointerAction::Down
            : event.type == SDL_FINGERUP  ? PointerAction::Up
                                          : PointerAction::Move;
        // Frees the number for the next finger; id already holds a copy for this last event.
        if (action == PointerAction::Up)
            _fingers.erase(event.tfinger.fingerId);
        out.emplace_back(PointerInput{id, action, at});
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        // F12 is consumed here, press and release alike, so no KeyInput is sent for it. Holding it
        // down asks for one screenshot only.
        if (event.key.keysym.sym == SDLK_F12) {
            if (down && !event.key.repeat)
                _screenshotRequested = true;
            break;
        }
        const Key key = KeyOf(event.key.keysym.sym);
        if (key != Key::Unknown)
            out.emplace_back(engine::ui::KeyInput{key, down, event.key.repeat != 0});
        break;
    }
    case SDL_TEXTINPUT:
        for (const auto& part : engine::ui::TextInput::Split(event.text.text))
            out.emplace_back(part);
        break;
    default: break;
    }
}

void SdlPlatform::SetTargetFrameRate(int framesPerSecond)
{
    _targetFrameRate = framesPerSecond;
}

// Reading clears the request, so several presses between two calls count as one.
bool SdlPlatform::TakeScreenshotRequest()
{
    const bool requested = _screenshotRequested;
    _screenshotRequested = false;
    return requested;
}

void SdlPlatform::SetTextInputActive(bool active)
{
    if (active == _textInput)
        return;
    _textInput = active;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlPlatform::BringToFront()
{
    if (!_window)
        return;
    // Raising alone does not bring back a minimized window, so it is restored first.
    if (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(_window);
    SDL_RaiseWindow(_window);
}

void SdlPlatform::EndFrame()
{
    // The callbacks run while the finished frame is still in the back buffer, whose contents are
    // undefined after the swap.
    for (auto& callback : _beforePresent)
        callback();
    SDL_GL_SwapWindow(_window);
    ++_framesEnded;
    if (_targetFrameRate <= 0) {
        // Zero marks pacing as not started, so when a target is set again the first frame counts
        // from its own time.
        _nextFrameDue = 0;
        return;
    }
    // Pace to the target even where the swap does not wait (no vsync, a virtual display).
    const double period = 1.0 / _targetFrameRate;
    const double now = Seconds();
    // With a period of 16.7 ms, a frame 10 ms late keeps the old schedule and waits the remaining
    // 6.7 ms; one 30 ms late starts a new schedule from now.
    if (_nextFrameDue <= 0 || now - _nextFrameDue > period)
        _nextFrameDue = now; // start over after a long frame instead of racing to catch up
    _nextFrameDue += period;
    double left = _nextFrameDue - Seconds();
    // SDL_Delay can sleep too long, so it stops about 1 ms early and the loop below spins through
    // the rest: with 10.5 ms left it sleeps 9.
    if (left > 0.002)
        SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
    while (Seconds() < _nextFrameDue) {}
}

} // namespace quadlo::platform
