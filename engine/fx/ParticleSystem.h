#pragma once

#include "engine/Component.h"
#include "engine/Random.h"
#include "engine/anim/Animatable.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quadlo::engine::fx {

// A value drawn uniformly from min to max for each particle (min == max: a constant).
struct Range {
    float min = 0;
    float max = 0;
    static Range Of(float value) { return {value, value}; }
    bool IsConstant() const { return min == max; }
};

enum class EmitterShape {
    Point = 0, // from the node, in every direction
    Sphere = 1, // from inside a sphere of `radius`, outwards
    Hemisphere = 2, // the upper half (local +y) of the sphere
    Cone = 3, // from a disc of `radius` in the local x-z plane, within `angle` of local +y
    Box = 4, // from inside a box of `boxSize`, along local +y
};

enum class SimulationSpace {
    Local = 0, // particles move with the node
    World = 1, // particles stay where they were emitted when the node moves
};

struct Burst {
    float time = 0; // seconds into each cycle
    int count = 0;
};

enum class BlendMode {
    Alpha = 0, // covers what is behind by the particle's alpha (dust, smoke)
    Additive = 1, // adds light (sparks, glow, embers)
};

// How the renderer draws an effect's particles: camera-facing squares of a picture, tinted by
// each particle's colour.
struct ParticleLook {
    std::string texture = "fx/dust"; // a picture name; a missing picture gives soft round dots
    BlendMode blend = BlendMode::Alpha;
    bool operator==(const ParticleLook&) const = default;
};

// What an effect emits and how its particles live: authored data of the scenes.
struct ParticleSettings {
    ParticleLook look;
    float duration = 1.0f; // one emission cycle
    bool looping = false;
    bool playOnStart = true; // plays when its component starts (a copied burst effect plays at once)
    float startDelay = 0; // seconds before the first cycle
    Range startLifetime = Range::Of(1.0f);
    Range startSpeed = Range::Of(1.0f);
    Range startSize = Range::Of(0.1f);
    glm::vec4 startColor{1.0f};
    float endSizeFactor = 1.0f; // size at death as a factor of the start size, linear in between
    float endAlpha = 1.0f; // alpha factor at death, linear in between
    glm::vec3 acceleration{0.0f}; // world units per second squared (gravity)
    float rateOverTime = 10.0f; // particles per second while emitting
    std::vector<Burst> bursts;
    int maxParticles = 1000;
    EmitterShape shape = EmitterShape::Cone;
    float radius = 0.0f;
    float angle = 25.0f; // degrees, cone only
    glm::vec3 boxSize{1.0f};
    SimulationSpace space = SimulationSpace::Local;
    std::uint64_t seed = 1; // the effect's own random sequence, so an effect looks the same each run
};

struct Particle {
    glm::vec3 position{0.0f}; // in the node's space or the world's, by the simulation space
    glm::vec3 velocity{0.0f};
    float startSize = 0;
    float size = 0;
    glm::vec4 color{1.0f};
    float startLifetime = 0;
    float remainingLifetime = 0;

    float AgeFraction() const { return startLifetime > 0 ? 1.0f - remainingLifetime / startLifetime : 1.0f; }
};

// A particle effect held as data: it emits and moves particles in the frame's animation step,
// and the renderer draws what Particles() holds. Play starts a cycle (a Play during a frame
// emits that frame only its bursts at time 0, then moves on from the next frame), Stop ends
// the emission and lets the live particles run out, Clear removes them at once.
class ParticleSystem : public ClonableComponent<ParticleSystem>, public anim::IAnimated {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings);
    // A copy has the settings, a fresh random sequence from the seed, and no particles.
    ParticleSystem(const ParticleSystem& other);

    const ParticleSettings& Settings() const { return _settings; }
    ParticleSettings& Settings() { return _settings; }

    // Starts emitting from the cycle's beginning; a system that plays goes on as it is.
    void Play();
    // Ends the emission; with `clear` the live particles go too.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    // Clear, then play from the beginning.
    void Restart();
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    bool IsPlaying() const { return _playing; } // emitting, waiting for its delay, or running out
    bool IsEmitting() const { return _playing && _emitting; }
    bool IsAlive() const { return _playing || !_particles.empty(); }
    double Time() const { return _time; } // seconds into the current cycle

    std::size_t ParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // For effects that steer live particles (an attractor pulling them to a target).
    std::span<Particle> MutableParticles() { return _particles; }

    // Moves the effect by `seconds`: what each animation step does.
    void Simulate(float seconds);
    void Animate(const engine::Time& time) override;
    void Start() override;

private:
    void EmitBursts(double from, double to, bool includeFrom);
    void EmitOne();

    ParticleSettings _settings;
    Random _random{1};
    std::vector<Particle> _particles;
    double _time = 0;
    double _delayLeft = 0;
    double _emitDebt = 0; // fractions of a particle owed by the rate
    bool _playing = false;
    bool _emitting = false;
    bool _fresh = false;
};

} // namespace quadlo::engine::fx
