/*
 * Moves a node's playing clips forward, runs the events they pass and then poses the node. Animate
 * hands the frame delta to Advance, which steps the playing states, lets waiting copies take over
 * freed layers, starts clips that handlers played and applies the collected poses last. Handlers
 * may change the player while it runs, so a state's _changes count shows when work on it is out of
 * date. During Advance, states are erased only after the poses are applied, so pointers to them
 * hold.
 */
#include "engine/anim/Animation.h"

#include "engine/Node.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace quadlo::engine::anim {
namespace {

// Frame times summed in floating point miss marked times by rounding: within this a time
// counts as reached.
constexpr double Epsilon = 1e-6;

} // namespace

void AnimationState::SetTime(double seconds)
{
    _time = std::max(0.0, seconds);
    // The new count tells RunEvent that a handler moved the clip, and makes ApplyPoses skip a pose
    // taken earlier.
    ++_changes;
}

double AnimationState::NormalizedTime() const
{
    // Loops count on past their length, so this can exceed 1: 3 seconds into a 2-second clip gives
    // 1.5.
    const float length = Length();
    return length > 0 ? _time / length : 0.0;
}

void AnimationState::SetSpeed(float speed)
{
    if (!(speed >= 0) || !std::isfinite(speed))
        throw std::invalid_argument("AnimationState::SetSpeed: bad speed for '" + _name + "'");
    _speed = speed;
    ++_changes;
}

Animation::Animation(const Animation& other)
    : ClonableComponent<Animation>(other), IAnimated(other), _defaultClip(other._defaultClip),
      _playAutomatically(other._playAutomatically)
{
    for (const auto& state : other._states)
        if (!state->_queued && !state->_removed) {
            AnimationState& copy = AddState(state->_name, state->_clip);
            copy._speed = state->_speed;
            copy._layer = state->_layer;
        }
}

AnimationState& Animation::AddState(std::string name, std::shared_ptr<Clip> clip)
{
    auto state = std::make_unique<AnimationState>();
    state->_name = std::move(name);
    state->_clip = std::move(clip);
    _states.push_back(std::move(state));
    return *_states.back();
}

AnimationState* Animation::FindState(std::string_view name) const
{
    // Queued copies carry the same name as their source, so they are skipped to find the state
    // that AddClip made.
    for (const auto& state : _states)
        if (!state->_queued && !state->_removed && state->_name == name)
            return state.get();
    return nullptr;
}

void Animation::AddClip(std::shared_ptr<Clip> clip, std::string name)
{
    if (!clip)
        throw std::invalid_argument("Animation::AddClip: null clip");
    if (name.empty())
        name = clip->Name();
    if (AnimationState* existing = FindState(name)) {
        // Stopping bumps the change count, so a pose taken from the old clip is not applied with
        // the new one. The state object stays, with its speed and layer.
        StopState(*existing);
        existing->_clip = std::move(clip);
        return;
    }
    if (_defaultClip.empty())
        _defaultClip = name;
    AddState(std::move(name), std::move(clip));
}

void Animation::RemoveClip(std::string_view name)
{
    for (auto& state : _states)
        if (state->_name == name && !state->_removed) {
            StopState(*state);
            state->_removed = true;
        }
    // While Advance runs, its references and poses point at states, so removal just sets the flag
    // and Advance erases them at its end.
    if (!_advancing)
        std::erase_if(_states, [](const auto& s) { return s->_removed; });
}

std::shared_ptr<Clip> Animation::GetClip(std::string_view name) const
{
    const AnimationState* state = FindState(name);
    return state ? state->_clip : nullptr;
}

std::vector<std::string> Animation::ClipNames() const
{
    std::vector<std::string> names;
    for (const auto& state : _states)
        if (!state->_queued && !state->_removed)
            names.push_back(state->_name);
    return names;
}

AnimationState* Animation::State(std::string_view name)
{
    return FindState(name);
}

const AnimationState* Animation::State(std::string_view name) const
{
    return FindState(name);
}

void Animation::StopState(AnimationState& state)
{
    state._playing = false;
    state._waiting = false;
    state._fresh = false;
    state._time = 0;
    ++state._changes;
}

bool Animation::Play(std::string_view name, PlayMode mode)
{
    AnimationState* state = FindState(name);
    if (!state)
        return false;
    // Waiting copies count as well, so Play also empties the queue of this layer, or of all layers
    // with StopAll.
    for (auto& other : _states)
        if (other.get() != state && (other->_playing || other->_waiting) &&
            (mode == PlayMode::StopAll || other->_layer == state->_layer))
            StopState(*other);
    if (!state->_playing) {
        state->_playing = true;
        state->_fresh = true;
        state->_time = 0;
        ++state->_changes;
    }
    return true;
}

bool Animation::IsLayerWaiting(int layer) const
{
    return std::any_of(_states.begin(), _states.end(),
                       [layer](const auto& s) { return s->_waiting && s->_layer == layer; });
}

AnimationState* Animation::PlayQueued(std::string_view name, QueueMode mode)
{
    AnimationState* source = FindState(name);
    if (!source)
        return nullptr;
    const std::string stateName = source->_name;
    const std::shared_ptr<Clip> clip = source->_clip;
    const float speed = source->_speed;
    const int layer = source->_layer;
    AnimationState& copy = AddState(stateName, clip); // may move `source`'s slot, not the state
    // Advance erases a queued copy once it neither plays nor waits, so the returned pointer must
    // not be used beyond that.
    copy._queued = true;
    copy._speed = speed;
    copy._layer = layer;
    const bool layerBusy = std::any_of(_states.begin(), _states.end(), [&](const auto& s) {
        return s.get() != &copy && s->_layer == layer && (s->_playing || s->_waiting);
    });
    if (mode == QueueMode::PlayNow || !layerBusy) {
        copy._playing = true;
        copy._fresh = true;
    } else {
        copy._waiting = true;
    }
    return &copy;
}

void Animation::Stop()
{
    for (auto& state : _states)
        if (state->_playing || state->_waiting || state->_time != 0)
            StopState(*state);
}

void Animation::Stop(std::string_view name)
{
    // Matches by name alone, so queued copies of the clip stop along with it.
    for (auto& state : _states)
        if (state->_name == name)
            StopState(*state);
}

void Animation::Rewind()
{
    for (auto& state : _states)
        state->SetTime(0);
}

void Animation::Rewind(std::string_view name)
{
    for (auto& state : _states)
        if (state->_name == name)
            state->SetTime(0);
}

bool Animation::IsPlaying() const
{
    return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s->_playing || s->_waiting; });
}

bool Animation::IsPlaying(std::string_view name) const
{
    return std::any_of(_states.begin(), _states.end(),
                       [name](const auto& s) { return s->_name == name && (s->_playing || s->_waiting); });
}

void Animation::Sample()
{
    std::vector<Pose> poses;
    for (const auto& state : _states)
        if (state->_playing)
            poses.push_back({state.get(), state->_clip->LocalTime(state->_time), state->_changes});
    ApplyPoses(poses);
}

void Animation::ApplyPoses(std::vector<Pose>& poses)
{
    // Lower layers go first so that higher ones overwrite them; within a layer the poses keep the
    // order they were taken in.
    std::stable_sort(poses.begin(), poses.end(),
                     [](const Pose& a, const Pose& b) { return a.state->_layer < b.state->_layer; });
    // A pose taken at count 4 is skipped if a later handler stopped or moved that state and raised
    // the count to 5, so the old frame does not undo the handler's work.
    for (const Pose& pose : poses)
        if (pose.state->_changes == pose.changes)
            pose.state->_clip->Sample(GetNode(), pose.clipTime);
}

bool Animation::RunEvent(AnimationState& state, const ClipEvent& event, double at)
{
    // Sets the clock to the event without a bump, so the handler reads the event's time and a
    // freeze holds exactly there.
    state._time = at;
    const std::uint64_t changes = state._changes;
    std::vector<IAnimationEventHandler*> handlers;
    for (const auto& component : GetNode().Components())
        if (auto* handler = dynamic_cast<IAnimationEventHandler*>(component.get()))
            handlers.push_back(handler);
    const AnimationEvent delivered{event.handler, event.parameter, event.value, state._name, event.time, this};
    bool handled = false;
    for (IAnimationEventHandler* handler : handlers)
        handled = handler->HandleAnimationEvent(delivered) || handled;
    if (!handled)
        throw std::logic_error("animation event '" + event.handler + "' of clip '" + state._name + "' on '" +
                               GetNode().Name() + "' has no handler");
    return state._changes == changes;
}

bool Animation::RunEvents(AnimationState& state, double from, double to, bool includeFrom)
{
    const std::shared_ptr<Clip> held = state._clip;
    const Clip& clip = *held;
    const std::vector<ClipEvent>& events = clip.Events();
    if (events.empty())
        return true;
    // The window leaves out its start and takes in its end, so consecutive steps run an event
    // once: one at 0.5 runs in the step from 0.4 to 0.5, not in the step that starts there. A clip
    // that is just starting includes the start, or its events at 0 would be lost.
    auto inWindow = [&](double at) {
        return (includeFrom ? at >= from - Epsilon : at > from + Epsilon) && at <= to + Epsilon;
    };
    const double length = clip.Length();
    const WrapMode wrap = clip.Wrap();
    if (length <= 0 || wrap == WrapMode::Once || wrap == WrapMode::ClampForever) {
        // Copies: a handler may add events to the clip while it runs.
        const std::vector<ClipEvent> copy = events;
        for (const ClipEvent& event : copy)
            if (inWindow(event.time) && !RunEvent(state, event, event.time))
                return false;
        return true;
    }
    const std::vector<ClipEvent> copy = events;
    const auto first = static_cast<long long>(std::floor(from / length));
    // Reaching a boundary opens the next cycle too: in a 2-second loop, a step from 1.5 to 2
    // covers cycles 0 and 1, so events at 2 and then at 0 both run.
    const auto last = static_cast<long long>(std::floor((to + Epsilon) / length));
    for (long long cycle = first; cycle <= last; ++cycle) {
        const double base = static_cast<double>(cycle) * length;
        const bool backwards = wrap == WrapMode::PingPong && cycle % 2 == 1;
        for (std::size_t i = 0; i < copy.size(); ++i) {
            const ClipEvent& event = backwards ? copy[copy.size() - 1 - i] : copy[i];
            // A ping-pong turns at its ends: an event there runs once per turn.
            if (wrap == WrapMode::PingPong && cycle > 0 && event.time == (backwards ? length : 0.0f))
                continue;
            // Converts to play time: in a 2-second ping-pong, an event at 0.5 falls at 2 + 1.5 =
            // 3.5 on the way back. Walking the list in reverse keeps these times rising.
            const double at = base + (backwards ? length - event.time : event.time);
            if (inWindow(at) && !RunEvent(state, event, at))
                return false;
        }
    }
    return true;
}

double Animation::Step(AnimationState& state, double frameSeconds, std::vector<Pose>& poses)
{
    // Held: a handler may replace the state's clip while its events run.
    const std::shared_ptr<Clip> held = state._clip;
    const Clip& clip = *held;
    const double t0 = state._time;
    const double step = frameSeconds * state._speed;
    // With speed 0 or a frame delta of 0 the clip still poses the node, but runs no events and
    // does not end.
    if (step <= 0) {
        poses.push_back({&state, clip.LocalTime(t0), state._changes});
        return -1;
    }
    const double length = clip.Length();
    constexpr double Never = std::numeric_limits<double>::infinity();
    double end = Never;
    if (length <= 0) {
        end = t0;
    } else if (clip.Wrap() == WrapMode::Once) {
        end = length;
    } else if (IsLayerWaiting(state._layer)) {
        // Something waits for this clip: a loop ends with its current cycle.
        if (clip.Wrap() == WrapMode::ClampForever)
            end = std::max(length, t0);
        else {
            // For a 2-second loop at 3 the end is (1 + 1) * 2 = 4. At 4 the cycle is already
            // complete, and without this check the loop would run on to 6. A loop still at 0 gets
            // its full first cycle.
            const double cycles = std::round(t0 / length);
            const bool atCycleEnd = cycles > 0 && std::abs(t0 - cycles * length) < Epsilon;
            end = atCycleEnd ? t0 : (std::floor(t0 / length) + 1) * length;
        }
    }
    const double t1 = t0 + step;
    const bool ends = t1 >= end - Epsilon;
    const double stop = ends ? end : t1;
    if (!RunEvents(state, t0, stop, false)) {
        // A handler changed this state. If it still plays, it is posed where the handler left it,
        // with the new count so that ApplyPoses accepts it.
        if (state._playing)
            poses.push_back({&state, clip.LocalTime(state._time), state._changes});
        return -1;
    }
    if (ends) {
        poses.push_back({&state, clip.LocalTime(end), state._changes});
        // Cleared directly and not through StopState, since a bump would make ApplyPoses drop the
        // last frame pushed above.
        state._playing = false;
        state._time = 0;
        // Divides by the speed to get back to frame time: at speed 2, a frame of 0.1 takes a
        // 1-second clip from 0.9 to 1.1, which leaves 0.1 of clip time or 0.05 of frame time.
        // Speed 0 has already returned above.
        return std::max(0.0, t1 - end) / state._speed;
    }
    state._time = t1;
    poses.push_back({&state, clip.LocalTime(t1), state._changes});
    return -1;
}

void Animation::StartFresh(AnimationState& state, std::vector<Pose>& poses)
{
    state._fresh = false;
    if (!RunEvents(state, state._time, state._time, true))
        return;
    poses.push_back({&state, state._clip->LocalTime(state._time), state._changes});
    if (state._clip->Length() <= 0)
        state._playing = false;
}

void Animation::StartWaiting(std::vector<std::pair<int, double>>& leftovers, std::vector<Pose>& poses)
{
    // Repeats until a pass starts nothing, since a short copy can end inside the leftover time and
    // free its layer for the next one.
    for (bool started = true; started;) {
        started = false;
        for (std::size_t i = 0; i < _states.size(); ++i) {
            AnimationState& waiting = *_states[i];
            if (!waiting._waiting)
                continue;
            const int layer = waiting._layer;
            const bool busy = std::any_of(_states.begin(), _states.end(),
                                          [&](const auto& s) { return s->_playing && s->_layer == layer; });
            const bool firstInLayer = std::none_of(_states.begin(), _states.begin() + static_cast<long>(i),
                                                   [&](const auto& s) { return s->_waiting && s->_layer == layer; });
            if (busy || !firstInLayer)
                continue;
            auto left =
                std::find_if(leftovers.begin(), leftovers.end(), [&](const auto& l) { return l.first == layer; });
            // The copy takes over the frame time its predecessor did not use, so a chain of clips
            // loses nothing at the joins.
            const double seconds = left == leftovers.end() ? 0.0 : left->second;
            if (left != leftovers.end())
                leftovers.erase(left);
            waiting._waiting = false;
            waiting._playing = true;
            waiting._time = 0;
            started = true;
            // Events at 0 run here because Step leaves out its start. _fresh stays unset, so
            // Advance does not run them again.
            if (!RunEvents(waiting, 0, 0, true) || !waiting._playing)
                continue;
            if (seconds > 0) {
                const double rest = Step(waiting, seconds, poses);
                if (rest >= 0)
                    leftovers.emplace_back(layer, rest);
            } else {
                poses.push_back({&waiting, waiting._clip->LocalTime(0), waiting._changes});
            }
        }
    }
}

void Animation::Advance(double seconds)
{
    if (_advancing)
        throw std::logic_error("Animation::Advance called from one of its own event handlers");
    // Clears the flag also when an unhandled event throws; otherwise later calls to Advance would
    // be refused.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{_advancing};
    _advancing = true;

    std::vector<Pose> poses;
    std::vector<std::pair<int, double>> leftovers; // per layer: frame time left after an ending
    const std::size_t count = _states.size();
    for (std::size_t i = 0; i < count && i < _states.size(); ++i) {
        AnimationState& state = *_states[i];
        if (!state._playing || state._waiting)
            continue;
        if (state._fresh) {
            StartFresh(state, poses);
            continue;
        }
        const double rest = Step(state, seconds, poses);
        if (rest >= 0) {
            // Several clips of a layer can end in one step; the largest leftover, from the one
            // that ended first, counts.
            auto left = std::find_if(leftovers.begin(), leftovers.end(),
                                     [&](const auto& l) { return l.first == state._layer; });
            if (left == leftovers.end())
                leftovers.emplace_back(state._layer, rest);
            else
                left->second = std::max(left->second, rest);
        }
    }
    StartWaiting(leftovers, poses);
    // Clips that handlers started during this step show their first frame now.
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i]->_playing && _states[i]->_fresh)
            StartFresh(*_states[i], poses);
    // Comes after the last handler has run, so its changes win, and before the erase, since the
    // poses point at states.
    ApplyPoses(poses);
    std::erase_if(_states, [](const auto& s) { return s->_removed || (s->_queued && !s->_playing && !s->_waiting); });
}

void Animation::Animate(const Time& time)
{
    // Delta is the scaled one, so a time scale of 0 holds the clips in place while they keep
    // posing the node.
    if (!_states.empty())
        Advance(time.Delta());
}

void Animation::Start()
{
    if (_playAutomatically && !_defaultClip.empty())
        Play();
}

} // namespace quadlo::engine::anim
