#pragma once

#include "engine/Platform.h"
#include "platform/IInputInjector.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace quadlo::platform {

// The desktop window: an SDL2 window with an OpenGL context (3.3 core, or OpenGL ES 3.0 for
// the shaders' portable form), its events mapped to the engine's and the frame pacing.
//
// Pointers: the left mouse button is pointer 0; each finger gets the lowest free id from 1 up
// for as long as it touches. The mouse events SDL makes up from touches are dropped, so a tap
// is one pointer. Positions are drawable pixels from the bottom left (high-DPI aware). Arrow
// keys and the editing keys become key events, typing text events; F12 asks for a screenshot
// instead. Focus gained or lost becomes a focus event, minimise and restore a pause event,
// the close button a quit request. Main thread only (Push: any thread).
class SdlPlatform final : public engine::IPlatform, public IInputInjector {
public:
    struct Options {
        int width = 540; // window points; shrunk (keeping the shape) to fit the display
        int height = 960;
        int safeTop = 0; // pixels no UI may cover at the top and the bottom (a phone's notch)
        int safeBottom = 0;
        bool vsync = true;
        bool gles = false; // an OpenGL ES 3.0 context instead of 3.3 core
        bool hidden = false; // no window shown (tests); events and drawing work the same
        int targetFrameRate = 60;
        std::string title = "Quadlo";
    };
    // The reason a window cannot open (no display, no OpenGL), for the player.
    struct OpenError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Throws OpenError when no window with a context opens.
    explicit SdlPlatform(Options options);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    engine::DeviceInfo Device() const override;
    double Seconds() override;
    void PollEvents(std::vector<engine::PlatformEvent>& out) override;
    void SetTargetFrameRate(int framesPerSecond) override;
    int TargetFrameRate() const override { return _targetFrameRate; }
    // Runs the before-present callbacks, shows the frame and waits for the next one.
    void EndFrame() override;
    void BringToFront() override;

    void Push(engine::PlatformEvent event) override;

    // The drawable's size in pixels (the window's size times the display's scale).
    glm::ivec2 DrawableSize() const;
    SDL_Window* Window() const { return _window; }
    bool IsGles() const { return _options.gles; }
    // Whether swaps wait for the display (the driver may refuse).
    bool Vsync() const { return _vsync; }
    void SetVsync(bool on);

    // Called in EndFrame just before the frame is shown (the renderer resolves its frame).
    void OnBeforePresent(std::function<void()> callback) { _beforePresent.push_back(std::move(callback)); }
    // True once per press of the screenshot key.
    bool TakeScreenshotRequest();
    // Shows the system's text input (an IME, an on-screen keyboard) while an input field is focused.
    void SetTextInputActive(bool active);

    std::uint64_t FramesEnded() const { return _framesEnded; }

private:
    void Map(const SDL_Event& event, std::vector<engine::PlatformEvent>& out);
    int FingerPointer(std::int64_t finger, bool allocate);
    glm::vec2 MousePosition(int x, int y) const;

    Options _options;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _targetFrameRate;
    bool _vsync = false;
    bool _mouseDown = false;
    bool _minimized = false;
    bool _screenshotRequested = false;
    bool _textInput = false;
    double _nextFrameDue = 0;
    std::uint64_t _counterStart = 0;
    double _counterFrequency = 1;
    std::uint64_t _framesEnded = 0;
    std::map<std::int64_t, int> _fingers; // SDL finger id -> our pointer id
    std::vector<std::function<void()>> _beforePresent;
    std::mutex _injectedMutex;
    std::deque<engine::PlatformEvent> _injected;
};

} // namespace quadlo::platform
