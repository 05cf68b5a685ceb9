/*
 * Keeps tracks and events in time order and poses a node tree from them. LocalTime folds a
 * player's running time into the clip by its wrap mode; Sample then evaluates each track at a clip
 * time and writes the result to the node at the track's path. Sorting on insertion is what lets
 * the lookups use binary search.
 */
#include "engine/anim/Clip.h"

#include "engine/Node.h"
#include "engine/anim/Animatable.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace quadlo::engine::anim {
namespace {

glm::quat EulerDegrees(glm::vec3 degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    // The rightmost factor acts first, so the node turns about z, then x, then y.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
        glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

Node* Resolve(Node& root, const std::string& path)
{
    return path.empty() ? &root : root.Find(path);
}

void Apply(Node& node, const Track& track, glm::vec3 value)
{
    switch (track.property) {
    case TrackProperty::LocalPosition: node.SetLocalPosition(value); break;
    case TrackProperty::LocalRotation: node.SetLocalRotation(EulerDegrees(value)); break;
    case TrackProperty::LocalScale: node.SetLocalScale(value); break;
    // Track values travel as vec3; flags and single numbers use x.
    case TrackProperty::Active: node.SetActive(value.x >= 0.5f); break;
    case TrackProperty::Value:
        // The first component that knows the name takes the value; the break leaves the loop over
        // components.
        for (const auto& component : node.Components())
            if (auto* animatable = dynamic_cast<IAnimatable*>(component.get()))
                if (animatable->SetAnimatedValue(track.valueName, value.x))
                    break;
        break;
    }
}

} // namespace

glm::vec3 Track::Evaluate(float time) const
{
    if (keys.empty())
        return glm::vec3(0.0f);
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // Finds the first key after `time`. The two checks above rule out both ends, so a key before
    // it exists and b.time is greater than a.time, which keeps the division below from zero. Where
    // two inner keys share a time, the later one counts from that moment, which gives a jump.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (interpolation == Interpolation::Step || property == TrackProperty::Active)
        return a.value;
    float f = (time - a.time) / (b.time - a.time);
    // Eases in and out: f = 0.25 becomes 0.0625 * 2.5, about 0.156.
    if (interpolation == Interpolation::Smooth)
        f = f * f * (3.0f - 2.0f * f);
    return a.value + (b.value - a.value) * f;
}

float Clip::Length() const
{
    // A stored length of 0 or more wins; a negative one means the latest key or event decides.
    if (_length >= 0)
        return _length;
    float length = 0;
    for (const Track& track : _tracks)
        if (!track.keys.empty())
            length = std::max(length, track.keys.back().time);
    for (const ClipEvent& event : _events)
        length = std::max(length, event.time);
    return length;
}

Track& Clip::AddTrack(Track track)
{
    // Evaluate needs the keys sorted by time; equal times keep the given order.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    _tracks.push_back(std::move(track));
    return _tracks.back();
}

Clip& Clip::Position(std::string path, std::vector<Keyframe> keys, Interpolation i)
{
    AddTrack({std::move(path), TrackProperty::LocalPosition, {}, i, std::move(keys)});
    return *this;
}

Clip& Clip::Rotation(std::string path, std::vector<Keyframe> keys, Interpolation i)
{
    AddTrack({std::move(path), TrackProperty::LocalRotation, {}, i, std::move(keys)});
    return *this;
}

Clip& Clip::Scale(std::string path, std::vector<Keyframe> keys, Interpolation i)
{
    AddTrack({std::move(path), TrackProperty::LocalScale, {}, i, std::move(keys)});
    return *this;
}

Clip& Clip::Active(std::string path, std::vector<Keyframe> keys)
{
    AddTrack({std::move(path), TrackProperty::Active, {}, Interpolation::Step, std::move(keys)});
    return *this;
}

Clip& Clip::Value(std::string path, std::string valueName, std::vector<Keyframe> keys, Interpolation i)
{
    AddTrack({std::move(path), TrackProperty::Value, std::move(valueName), i, std::move(keys)});
    return *this;
}

Clip& Clip::AddEvent(float time, std::string handler, std::string parameter, float value)
{
    // Inserts after events of the same time, so playing forwards runs them in the order they were
    // added.
    const auto at =
        std::upper_bound(_events.begin(), _events.end(), time, [](float t, const ClipEvent& e) { return t < e.time; });
    _events.insert(at, ClipEvent{time, std::move(handler), std::move(parameter), value});
    return *this;
}

bool Clip::HasEvent(std::string_view handler) const
{
    return std::any_of(_events.begin(), _events.end(), [&](const ClipEvent& e) { return e.handler == handler; });
}

float Clip::LocalTime(double playTime) const
{
    const double length = Length();
    if (length <= 0 || playTime <= 0)
        return 0.0f;
    switch (_wrap) {
    case WrapMode::Once:
    case WrapMode::ClampForever: return static_cast<float>(std::min(playTime, length));
    case WrapMode::Loop: {
        // With length 2, a play time of 5 gives 1, and 4 gives 2.
        const double t = std::fmod(playTime, length);
        // A loop that has just completed a cycle shows its last frame, not its first.
        return static_cast<float>(t == 0.0 ? length : t);
    }
    case WrapMode::PingPong: {
        // With length 2, play time 2.5 is cycle 1 with t = 0.5, so it maps to 1.5 on the way back;
        // 2 gives 2 and 4 gives 0.
        const double cycle = std::floor(playTime / length);
        const double t = playTime - cycle * length;
        const bool backwards = static_cast<long long>(cycle) % 2 == 1;
        if (t == 0.0)
            return static_cast<float>(backwards ? length : 0.0);
        return static_cast<float>(backwards ? length - t : t);
    }
    }
    return 0.0f;
}

void Clip::Sample(Node& root, float time) const
{
    // A track whose path finds no node is skipped; when two tracks drive the same value, the later
    // one wins.
    for (const Track& track : _tracks)
        if (Node* node = Resolve(root, track.path))
            Apply(*node, track, track.Evaluate(time));
}

} // namespace quadlo::engine::anim
