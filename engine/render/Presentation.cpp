/*
 * Connects the main loop to the scenes: one hook passes on the device's screen and the frame's
 * input, the other moves animations. Both look up the scenes afresh on each run, the persistent
 * one first, so a scene change needs no notice here. Canvases and cameras get the screen size
 * before the frame's events are processed, because hit tests depend on the canvas scale.
 */
#include "engine/render/Presentation.h"

#include "engine/Node.h"
#include "engine/anim/Animatable.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace quadlo::engine::render {

Presentation::Presentation(MainLoop& loop) : _loop(loop), _input(loop.GetTime())
{
    // Both lambdas capture this, so the hooks must be removed before the object goes; the
    // destructor does that.
    _eventsHook = _loop.AddHook(Phase::Events, [this] { OnEvents(); });
    _animationHook = _loop.AddHook(Phase::Animation, [this] { OnAnimation(); });
}

Presentation::~Presentation()
{
    _loop.RemoveHook(_eventsHook);
    _loop.RemoveHook(_animationHook);
}

void Presentation::SyncScreen(Node& root, glm::vec2 size, const ui::Rect& safeArea)
{
    // Inactive nodes are visited as well, so a canvas or camera switched on later in the frame
    // already has the current size.
    for (const auto& component : root.Components()) {
        if (auto* canvas = dynamic_cast<ui::Canvas*>(component.get()))
            canvas->SetScreen(size, safeArea);
        else if (auto* camera = dynamic_cast<Camera*>(component.get()))
            camera->SetScreenSize(size);
    }
    for (const auto& child : root.Children())
        SyncScreen(*child, size, safeArea);
}

void Presentation::OnEvents()
{
    std::vector<Node*> roots{&_loop.PersistentScene().Root()};
    if (Scene* scene = _loop.CurrentScene())
        roots.push_back(&scene->Root());
    _input.SetRoots(roots);

    const DeviceInfo device = _loop.Platform().Device();
    // While the device reports no size, canvases and cameras keep the last one they were given.
    if (device.screenWidth > 0 && device.screenHeight > 0) {
        const glm::vec2 size(device.screenWidth, device.screenHeight);
        // The device reports its safe area from the top left; the UI counts from the bottom left.
        const ScreenRect& safe = device.safeArea;
        const bool hasSafe = safe.width > 0 && safe.height > 0;
        // On a screen 2400 high, a safe area with y 120 and height 2200 starts 2400 - 2320 = 80
        // above the bottom.
        const glm::vec2 min(safe.x, device.screenHeight - (safe.y + safe.height));
        const ui::Rect safeArea =
            hasSafe ? ui::Rect{min, min + glm::vec2(safe.width, safe.height)} : ui::Rect{{0.0f, 0.0f}, size};
        for (Node* root : roots)
            SyncScreen(*root, size, safeArea);
    }

    _input.BeginFrame();
    for (const PlatformEvent& event : _loop.FrameEvents())
        _input.Process(event);
}

void Presentation::OnAnimation()
{
    const Time& time = _loop.GetTime();
    anim::AnimateTree(_loop.PersistentScene().Root(), time);
    if (Scene* scene = _loop.CurrentScene())
        anim::AnimateTree(scene->Root(), time);
}

} // namespace quadlo::engine::render
