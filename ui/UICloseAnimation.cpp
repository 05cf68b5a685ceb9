#include "ui/UICloseAnimation.h"

#include "engine/Node.h"
#include "engine/anim/Clip.h"

#include <string>
#include <utility>

namespace quadlo::ui {

void UICloseAnimation::Start()
{
    SetUp();
}

void UICloseAnimation::SetUp()
{
    if (_setUp)
        return;
    _setUp = true;
    _anim = GetNode().GetComponent<engine::anim::Animation>();
    if (!_anim || !Clip)
        return;
    if (!_anim->HasClip(Clip->Name()))
        _anim->AddClip(Clip, Clip->Name());
    // The player may hold an authored clip of that name: that is the one that plays.
    auto played = _anim->GetClip(Clip->Name());
    if (!played->HasEvent(EventMethodName))
        played->AddEvent(played->Length(), std::string(EventMethodName));
}

void UICloseAnimation::StartAnimation(std::function<void()> callback)
{
    if (!callback)
        return;
    SetUp();
    _callback = std::move(callback);
    if (!_anim || !Clip) {
        // Nothing to play: the closing must not wait for a clip that never runs.
        EndEvent();
        return;
    }
    _anim->Stop(Clip->Name());
    _anim->Play(Clip->Name());
}

void UICloseAnimation::EndEvent()
{
    auto callback = std::exchange(_callback, nullptr);
    if (callback)
        callback();
}

void UICloseAnimation::Cancel()
{
    _callback = nullptr;
    if (!_anim || !Clip || !_anim->IsPlaying(Clip->Name()))
        return;
    // The screen shows its first frame again, not the pose where the closing stopped.
    _anim->Rewind(Clip->Name());
    _anim->Sample();
    _anim->Stop(Clip->Name());
}

bool UICloseAnimation::IsPlaying() const
{
    return _anim && Clip && _anim->IsPlaying(Clip->Name());
}

bool UICloseAnimation::HandleAnimationEvent(const engine::anim::AnimationEvent& event)
{
    if (event.handler != EventMethodName || !Clip || event.clipName != Clip->Name())
        return false;
    EndEvent();
    return true;
}

} // namespace quadlo::ui
