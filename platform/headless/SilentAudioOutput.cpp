/*
 * Logs plays, loop starts and loop stops in one bounded queue and keeps per-clip state in arrays
 * indexed by the clip's enum value. The arrays are separate from the queue, so counts and looping
 * flags survive when old requests are dropped or cleared.
 */
#include "platform/headless/SilentAudioOutput.h"

namespace quadlo::platform {

void SilentAudioOutput::Record(AudioRequest::Kind kind, engine::Clip clip)
{
    if (_requests.size() == RequestLimit) {
        _requests.pop_front();
    }
    _requests.push_back({kind, clip});
}

void SilentAudioOutput::PlayOnce(engine::Clip clip)
{
    Record(AudioRequest::Kind::PlayOnce, clip);
    ++_playCounts[Index(clip)];
}

void SilentAudioOutput::StartLoop(engine::Clip clip)
{
    Record(AudioRequest::Kind::StartLoop, clip);
    // A flag, not a counter: after two starts, one stop ends the loop.
    _looping[Index(clip)] = true;
}

void SilentAudioOutput::StopLoop(engine::Clip clip)
{
    Record(AudioRequest::Kind::StopLoop, clip);
    _looping[Index(clip)] = false;
}

bool SilentAudioOutput::IsLooping(engine::Clip clip) const
{
    return _looping[Index(clip)];
}

} // namespace quadlo::platform
