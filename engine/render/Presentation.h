#pragma once

#include "engine/MainLoop.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Rect.h"

namespace quadlo::engine::render {

// Hooks what the player sees and touches into the main loop's frame. In the Events phase:
// the device's screen size and safe area go to every canvas and camera of the persistent and
// the current scene, then the frame's pointer, key and text input goes to the UI. In the
// Animation phase (after frame tasks, before rendering): animations, tweens and particle
// effects of both scenes move by the frame time. The hooks end with this object; they first
// run in the frame after it was made. Main thread only.
class Presentation {
public:
    explicit Presentation(MainLoop& loop);
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;
    ~Presentation();

    ui::EventSystem& Input() { return _input; }
    ui::Keyboard& Keys() { return _input.Keys(); }

private:
    void OnEvents();
    void OnAnimation();
    void SyncScreen(Node& root, glm::vec2 size, const ui::Rect& safeArea);

    MainLoop& _loop;
    ui::EventSystem _input;
    HookId _eventsHook;
    HookId _animationHook;
};

} // namespace quadlo::engine::render
