#pragma once

#include "engine/Component.h"
#include "engine/anim/Animatable.h"
#include "engine/anim/Clip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quadlo::engine::anim {

class Animation;

// What an event handler learns about the event that called it.
struct AnimationEvent {
    std::string_view handler;
    std::string_view parameter;
    float value = 0;
    std::string_view clipName; // the name the clip was added under
    float time = 0; // the event's time in the clip
    Animation* animation = nullptr;
};

// A component that receives the events of the animations on its node: it reports whether
// it has a handler of the event's name and, if so, runs it.
class IAnimationEventHandler {
public:
    virtual ~IAnimationEventHandler() = default;
    virtual bool HandleAnimationEvent(const AnimationEvent& event) = 0;
};

enum class PlayMode {
    StopSameLayer = 0, // other clips of the clip's layer stop
    StopAll = 1,
};

enum class QueueMode {
    CompleteOthers = 0, // starts once nothing else plays on its layer (a loop ends its cycle)
    PlayNow = 1, // starts a copy at once, beside the others
};

// The play state of one clip in one player.
class AnimationState {
public:
    const std::string& Name() const { return _name; }
    const Clip& GetClip() const { return *_clip; }
    float Length() const { return _clip->Length(); }

    bool IsPlaying() const { return _playing; }
    // Seconds since the clip began, beyond its length for loops.
    double Time() const { return _time; }
    void SetTime(double seconds);
    double NormalizedTime() const;
    float Speed() const { return _speed; }
    // 0 freezes the clip where it is; negative speeds are refused.
    void SetSpeed(float speed);
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

private:
    friend class Animation;
    std::string _name;
    std::shared_ptr<Clip> _clip;
    double _time = 0;
    float _speed = 1;
    int _layer = 0;
    bool _playing = false;
    bool _fresh = false; // started since the last step: shows time 0 and runs its events there
    bool _queued = false; // a copy made by PlayQueued, removed when it ends
    bool _waiting = false; // a queued copy that has not started yet
    bool _removed = false; // its clip was removed while the player was advancing
    std::uint64_t _changes = 0; // bumped when outside code sets time, speed or play state
};

// Plays clips on its node, several at once on different layers; a higher layer's tracks
// override a lower one's. Clips advance in the frame's animation step by the frame time
// times their speed. A clip started during a frame shows its first frame in that frame's
// step and moves from the next frame on, so it keeps to the frame clock.
//
// Events: every event whose time the clip reaches or passes in a step runs, in time order,
// also several in one step and across loops (a ping-pong's backwards half runs them in
// reverse). An event runs every IAnimationEventHandler component of this node that knows its
// handler's name; an event nobody handles is an authoring error and throws. When a handler
// changes the clip's time, speed or play state, the rest of that clip's step is dropped, so
// setting the speed to 0 freezes the clip at the event.
//
// Play of a clip that is playing keeps its time (it only stops the others per the mode);
// Play of a stopped one starts from 0. Stop ends a clip and rewinds it; the node keeps its
// pose (Rewind, Sample, Stop shows the first frame and stops). Main thread only.
class Animation : public ClonableComponent<Animation>, public IAnimated {
public:
    Animation() = default;
    // A copy has the same clips, none playing.
    Animation(const Animation& other);

    // Adds (or replaces) a clip under `name` (the clip's own name when empty). The first clip
    // added becomes the default clip.
    void AddClip(std::shared_ptr<Clip> clip, std::string name = {});
    void RemoveClip(std::string_view name);
    bool HasClip(std::string_view name) const { return FindState(name) != nullptr; }
    std::shared_ptr<Clip> GetClip(std::string_view name) const;
    std::vector<std::string> ClipNames() const;
    const std::string& DefaultClip() const { return _defaultClip; }
    void SetDefaultClip(std::string name) { _defaultClip = std::move(name); }
    // Plays the default clip when the component starts.
    bool PlayAutomatically() const { return _playAutomatically; }
    void SetPlayAutomatically(bool play) { _playAutomatically = play; }

    // The clip's state, or null when there is no clip of that name.
    AnimationState* State(std::string_view name);
    const AnimationState* State(std::string_view name) const;

    // False when there is no such clip.
    bool Play(PlayMode mode = PlayMode::StopSameLayer) { return Play(_defaultClip, mode); }
    bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    // Plays a copy of the clip after the others (or at once); null when there is no such clip.
    AnimationState* PlayQueued(std::string_view name, QueueMode mode = QueueMode::CompleteOthers);
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    // Poses the node as the playing clips stand now, without moving them or running events.
    void Sample();

    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;

    // Moves the playing clips by `seconds` of frame time: what each animation step does.
    void Advance(double seconds);
    void Animate(const Time& time) override;
    void Start() override;

private:
    struct Pose {
        const AnimationState* state;
        float clipTime;
        std::uint64_t changes; // the state's change count when posed: later changes win
    };

    AnimationState* FindState(std::string_view name) const;
    AnimationState& AddState(std::string name, std::shared_ptr<Clip> clip);
    void StopState(AnimationState& state);
    // Advances one state by `step` of its own time; returns the frame time left over when it
    // ended within the step (negative when it did not end).
    double Step(AnimationState& state, double frameSeconds, std::vector<Pose>& poses);
    // Runs the events of `state` in the play-time window; false when a handler changed it.
    bool RunEvents(AnimationState& state, double from, double to, bool includeFrom);
    bool RunEvent(AnimationState& state, const ClipEvent& event, double at);
    bool IsLayerWaiting(int layer) const;
    void StartWaiting(std::vector<std::pair<int, double>>& leftovers, std::vector<Pose>& poses);
    void StartFresh(AnimationState& state, std::vector<Pose>& poses);
    void ApplyPoses(std::vector<Pose>& poses);

    std::vector<std::unique_ptr<AnimationState>> _states;
    std::string _defaultClip;
    bool _playAutomatically = false;
    bool _advancing = false;
};

} // namespace quadlo::engine::anim
