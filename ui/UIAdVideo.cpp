/*
 * Counts down frame time in a panel and hands out two callbacks, one for reaching the end and one
 * for closing. Play stores them and shows the panel, Update counts, and OnClickClose hides it.
 * Closing before the end drops the first callback uncalled.
 */
#include "ui/UIAdVideo.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Label.h"
#include "ui/ButtonClick.h"

#include <cmath>
#include <string>
#include <utility>

namespace quadlo::ui {

void UIAdVideo::Start()
{
    OnButtonClick(CloseButton, [this] { OnClickClose(); });
}

void UIAdVideo::Play(double seconds, std::function<void()> ended, std::function<void()> closed)
{
    _left = seconds;
    _ended = false;
    _endedCallback = std::move(ended);
    _closedCallback = std::move(closed);
    GetNode().SetActive(true);
    ShowStatus();
}

bool UIAdVideo::IsPlaying() const
{
    return GetNode().ActiveSelf();
}

void UIAdVideo::Update(const engine::Time& time)
{
    if (_ended)
        return;
    _left -= time.Delta();
    if (_left <= 0) {
        _ended = true;
        // Moved out before the call, so a callback that starts another Play keeps its new
        // callbacks.
        if (auto ended = std::exchange(_endedCallback, {}))
            ended();
    }
    ShowStatus();
}

void UIAdVideo::OnClickClose()
{
    GetNode().SetActive(false);
    _endedCallback = {};
    if (auto closed = std::exchange(_closedCallback, {}))
        closed();
}

void UIAdVideo::ShowStatus()
{
    if (!Status)
        return;
    // Rounded up: 4.2 seconds left read as 5s.
    if (_ended)
        Status->SetText("Reward earned! Close the video to collect it.");
    else
        Status->SetText("Video ad: your reward in " + std::to_string(static_cast<int>(std::ceil(_left))) + "s");
}

} // namespace quadlo::ui
