/*
 * Runs a coin as a repeating cycle: Initialise picks a clip and a start time, Update plays the
 * clip once that time has come, and when the clip has ended while Root still runs, Initialise
 * picks anew. Once Root stops running, the current clip plays to its end and no new round begins.
 */
#include "view/UIGoldAnimation.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "view/UIGoldAnimationRoot.h"

namespace quadlo::view {

void UIGoldAnimation::Start()
{
    if (Anim)
        for (const auto& clip : Clips)
            if (clip && !Anim->HasClip(clip->Name()))
                Anim->AddClip(clip, clip->Name());
    Initialise(_time ? _time->Now() : 0);
}

void UIGoldAnimation::Initialise(double now)
{
    _clip.clear();
    if (!Clips.empty()) {
        // Range must exclude its upper bound, as pick is used as an index. Without a random source
        // the first clip is taken.
        const int pick = _random ? _random->Range(0, static_cast<int>(Clips.size())) : 0;
        if (const auto& clip = Clips[static_cast<std::size_t>(pick)])
            _clip = clip->Name();
    }
    _started = false;
    // With now at 10 and a range of 0.5 the coin starts between 10 and 10.5, so coins set up
    // together do not all fly in step.
    _startTime = now + (_random ? _random->Range(0.0f, RandomStartTimeRange) : 0.0f);
}

void UIGoldAnimation::Update(const engine::Time& time)
{
    if (!Anim || _clip.empty() || time.Now() < _startTime)
        return;
    if (!_started) {
        Anim->Play(_clip);
        _started = true;
    } else if (!Anim->IsPlaying(_clip) && Root && Root->Running()) {
        Anim->Stop();
        Initialise(time.Now());
    }
}

} // namespace quadlo::view
