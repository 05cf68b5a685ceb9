#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace quadlo::engine {
class Node;
}

namespace quadlo::engine::anim {

enum class WrapMode {
    Once = 0, // plays to the end, shows the last frame and stops
    Loop = 1,
    PingPong = 2, // forwards, backwards, forwards, ...
    ClampForever = 3, // plays to the end and holds the last frame, still playing
};

// What a track drives on its node.
enum class TrackProperty {
    LocalPosition = 0,
    LocalRotation = 1, // Euler degrees: turn about z, then x, then y (yaw last)
    LocalScale = 2,
    Active = 3, // shown while the value's x is 0.5 or more
    Value = 4, // x goes to the first IAnimatable component that knows `valueName`
};

enum class Interpolation {
    Linear = 0,
    Step = 1, // holds each key until the next
    Smooth = 2, // eases in and out between keys
};

struct Keyframe {
    float time = 0;
    glm::vec3 value{0.0f};
};

// One animated property of one node, named by its path below the animated node ("" for the
// node itself, "Coin/Glow" for a grandchild).
struct Track {
    std::string path;
    TrackProperty property = TrackProperty::LocalPosition;
    std::string valueName;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys; // by time

    // Before the first key: its value; after the last: the last's.
    glm::vec3 Evaluate(float time) const;
};

// A marked time of a clip that calls a named handler on the animated node (see Animation).
struct ClipEvent {
    float time = 0;
    std::string handler;
    std::string parameter;
    float value = 0;
};

// Authored animation data, shared by every player it is added to. Tracks whose node is
// missing are skipped, so a clip can outlive some of the nodes it moves.
class Clip {
public:
    explicit Clip(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    // The set length, or else the time of the last key or event.
    float Length() const;
    void SetLength(float seconds) { _length = seconds; }
    WrapMode Wrap() const { return _wrap; }
    Clip& SetWrap(WrapMode wrap)
    {
        _wrap = wrap;
        return *this;
    }

    Track& AddTrack(Track track);
    Clip& Position(std::string path, std::vector<Keyframe> keys, Interpolation i = Interpolation::Linear);
    Clip& Rotation(std::string path, std::vector<Keyframe> keys, Interpolation i = Interpolation::Linear);
    Clip& Scale(std::string path, std::vector<Keyframe> keys, Interpolation i = Interpolation::Linear);
    Clip& Active(std::string path, std::vector<Keyframe> keys);
    Clip& Value(std::string path, std::string valueName, std::vector<Keyframe> keys,
                Interpolation i = Interpolation::Linear);
    // Events are kept by time; events of the same time run in the order they were added.
    Clip& AddEvent(float time, std::string handler, std::string parameter = {}, float value = 0);
    bool HasEvent(std::string_view handler) const;

    const std::vector<Track>& Tracks() const { return _tracks; }
    const std::vector<ClipEvent>& Events() const { return _events; }

    // The clip's own time at a play time, by the wrap mode.
    float LocalTime(double playTime) const;
    // Poses `root` and the nodes its tracks name as at clip time `time`; runs no events.
    void Sample(Node& root, float time) const;
    // Poses as at a play time (wrap mode applied).
    void SampleAtPlayTime(Node& root, double playTime) const { Sample(root, LocalTime(playTime)); }

private:
    std::string _name;
    float _length = -1;
    WrapMode _wrap = WrapMode::Once;
    std::vector<Track> _tracks;
    std::vector<ClipEvent> _events;
};

} // namespace quadlo::engine::anim
