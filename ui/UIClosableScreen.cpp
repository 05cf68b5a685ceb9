/*
 * Runs a screen's closing animations and, once enough of them have reported their end, calls the
 * stored action or else fires the stored control event. One closing runs at a time; StartClosing
 * during it is ignored. SetScreenShown resets closings in the whole subtree before it switches the
 * screen, without running their actions.
 */
#include "ui/UIClosableScreen.h"

#include "core/SignalBus.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "ui/UICloseAnimation.h"

#include <utility>

namespace quadlo::ui {
namespace {

void ResetClosings(engine::Node& node)
{
    for (const auto& component : node.Components())
        if (auto* closable = dynamic_cast<UIClosableScreen*>(component.get()))
            closable->ResetClosing();
    for (const auto& child : node.Children())
        ResetClosings(*child);
}

} // namespace

void UIClosableScreen::StartClosing(core::UIControlEvent::Kind kind)
{
    if (_active)
        return;
    _evType = kind;
    _callback = nullptr;
    Begin();
}

void UIClosableScreen::StartClosing(std::function<void()> action)
{
    if (_active)
        return;
    _callback = std::move(action);
    Begin();
}

void UIClosableScreen::Begin()
{
    _active = true;
    _callCount = 0;
    // Each closing gets its own number, so an end reported late by closing 4 is not counted for
    // closing 5.
    const std::uint64_t closing = ++_closing;
    for (UICloseAnimation* animation : Animations)
        if (animation)
            animation->StartAnimation([this, closing] {
                if (closing == _closing && _active)
                    Callback();
            });
    // With no animations, nothing would report an end.
    if (Animations.empty())
        Callback();
}

void UIClosableScreen::Callback()
{
    ++_callCount;
    if (_callCount < static_cast<int>(Animations.size()))
        return;
    // State is cleared and the action moved out first, so the action may itself call
    // SetScreenShown, which resets this object.
    _active = false;
    if (auto callback = std::exchange(_callback, nullptr))
        callback();
    else if (_signals)
        _signals->Fire(core::UIControlEvent(_evType));
}

void UIClosableScreen::ResetClosing()
{
    ++_closing;
    _active = false;
    _callCount = 0;
    _callback = nullptr;
    for (UICloseAnimation* animation : Animations)
        if (animation)
            animation->Cancel();
}

// After frame 100, frame 101 is a steady run and 102 counts as a gap. A _lastFrame of 0 means no
// update yet.
void UIClosableScreen::Update(const engine::Time& time)
{
    // Frames without an update mean the screen was hidden: whatever closing ran is over.
    if (_lastFrame != 0 && time.FrameCount() > _lastFrame + 1 && _active)
        ResetClosing();
    _lastFrame = time.FrameCount();
}

// Returns whether the state changed. Showing a screen that is still active changes nothing, so a
// closing in progress goes on.
bool SetScreenShown(engine::Node& screen, bool shown)
{
    if (screen.ActiveSelf() == shown)
        return false;
    ResetClosings(screen);
    screen.SetActive(shown);
    return true;
}

} // namespace quadlo::ui
