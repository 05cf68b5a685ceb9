/*
 * Emits and moves particles from authored settings. Animate feeds the frame's delta to Simulate,
 * which ages and moves the live particles first, then works out the stretch of cycle time just
 * passed and emits that stretch's bursts and rate particles through Emit and EmitOne. New
 * particles therefore first move on the following step. _playing, _emitting and _fresh together
 * decide how far a step gets, and Play has to set them before anything but a direct Emit adds
 * particles.
 */
#include "engine/fx/ParticleSystem.h"

#include "engine/Node.h"
#include "engine/Time.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quadlo::engine::fx {
namespace {

float Pick(Random& random, const Range& range)
{
    return range.IsConstant() ? range.min : random.Range(range.min, range.max);
}

// A uniform z with a uniform turn about the z axis covers the sphere evenly; picking two uniform
// angles would crowd the poles.
glm::vec3 RandomDirection(Random& random)
{
    const float z = random.Range(-1.0f, 1.0f);
    const float a = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

} // namespace

// The seed is read from _settings, not from the parameter, which has been moved from by then. This
// relies on _settings being declared before _random.
ParticleSystem::ParticleSystem(ParticleSettings settings) : _settings(std::move(settings)), _random(_settings.seed)
{}

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : ClonableComponent<ParticleSystem>(other), IAnimated(other), _settings(other._settings),
      _random(other._settings.seed)
{}

void ParticleSystem::Play()
{
    // A system that has finished emitting but still has live particles passes this test, so Play
    // starts a new cycle and keeps those particles.
    if (_playing && _emitting)
        return;
    _playing = true;
    _emitting = true;
    _fresh = true;
    _time = 0;
    _emitDebt = 0;
    _delayLeft = _settings.startDelay;
}

void ParticleSystem::Stop(bool clear)
{
    // Live particles stay unless cleared; Simulate goes on ageing and moving them even when
    // _playing is false.
    _playing = false;
    _emitting = false;
    _fresh = false;
    if (clear)
        Clear();
}

void ParticleSystem::Restart()
{
    Clear();
    // Without Stop, Play would return early on a system that is still emitting. The random
    // sequence is not reset, so a restart goes on with new draws.
    Stop();
    Play();
}

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne()
{
    // At the cap the particle is dropped before any random draw, so it doesn't advance the
    // sequence.
    if (static_cast<int>(_particles.size()) >= _settings.maxParticles)
        return;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    switch (_settings.shape) {
    case EmitterShape::Point: direction = RandomDirection(_random); break;
    case EmitterShape::Sphere:
    case EmitterShape::Hemisphere:
        direction = RandomDirection(_random);
        if (_settings.shape == EmitterShape::Hemisphere)
            direction.y = std::abs(direction.y);
        // The cube root spreads positions evenly through the volume; a plain uniform factor would
        // bunch them at the centre.
        position = direction * (_settings.radius * std::cbrt(_random.Float01()));
        break;
    case EmitterShape::Cone: {
        const float a = _random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        // The square root does the same for the area of a disc.
        const float r = _settings.radius * std::sqrt(_random.Float01());
        position = {r * std::cos(a), 0.0f, r * std::sin(a)};
        // Within the cone's angle of +y, spread evenly over the cap of directions.
        const float cosMax = std::cos(glm::radians(std::clamp(_settings.angle, 0.0f, 180.0f)));
        // Cap area grows evenly with y, so a uniform y gives an even spread. An angle of 25
        // degrees draws y from about 0.906 to 1.
        const float y = _random.Range(cosMax, 1.0f);
        const float spin = _random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const float s = std::sqrt(std::max(0.0f, 1.0f - y * y));
        direction = {s * std::cos(spin), y, s * std::sin(spin)};
        break;
    }
    case EmitterShape::Box:
        position = glm::vec3(_random.Range(-0.5f, 0.5f), _random.Range(-0.5f, 0.5f), _random.Range(-0.5f, 0.5f)) *
            _settings.boxSize;
        break;
    }
    Particle particle;
    const float speed = Pick(_random, _settings.startSpeed);
    particle.startLifetime = Pick(_random, _settings.startLifetime);
    particle.remainingLifetime = particle.startLifetime;
    particle.startSize = Pick(_random, _settings.startSize);
    particle.size = particle.startSize;
    particle.color = _settings.startColor;
    if (_settings.space == SimulationSpace::World) {
        // The position takes the node's full matrix but the velocity only its rotation, so the
        // node's scale moves the spawn point without changing the speed.
        const Node& node = GetNode();
        particle.position = glm::vec3(node.WorldMatrix() * glm::vec4(position, 1.0f));
        particle.velocity = node.WorldRotation() * direction * speed;
    } else {
        particle.position = position;
        particle.velocity = direction * speed;
    }
    if (particle.startLifetime > 0)
        _particles.push_back(particle);
}

// Runs the bursts that fall after `from` and up to `to`. Leaving `from` out keeps a burst on the
// border of two steps from running twice; includeFrom is for the very start, where no earlier step
// could have run the bursts at time 0.
void ParticleSystem::EmitBursts(double from, double to, bool includeFrom)
{
    if (_settings.bursts.empty())
        return;
    const double duration = _settings.duration;
    auto inWindow = [&](double at) { return (includeFrom ? at >= from : at > from) && at <= to; };
    if (!_settings.looping || duration <= 0) {
        for (const Burst& burst : _settings.bursts)
            if (burst.time <= duration && inWindow(burst.time))
                Emit(burst.count);
        return;
    }
    // A looping step can cross cycle ends, so each cycle it touches is checked. With duration 1, a
    // step from 0.9 to 1.2 looks at cycles 0 and 1, and a burst at 0.1 runs once, at 1.1.
    const auto first = static_cast<long long>(std::floor(from / duration));
    const auto last = static_cast<long long>(std::floor(to / duration));
    for (long long cycle = first; cycle <= last; ++cycle)
        for (const Burst& burst : _settings.bursts) {
            // A burst at the cycle's end is the next cycle's burst at its start.
            if (burst.time >= duration)
                continue;
            if (inWindow(static_cast<double>(cycle) * duration + burst.time))
                Emit(burst.count);
        }
}

void ParticleSystem::Simulate(float seconds)
{
    const float dt = std::max(0.0f, seconds);
    for (Particle& p : _particles) {
        p.remainingLifetime -= dt;
        // Velocity is updated before position, so this step's acceleration already counts in the
        // move.
        p.velocity += _settings.acceleration * dt;
        p.position += p.velocity * dt;
        const float age = std::clamp(p.AgeFraction(), 0.0f, 1.0f);
        // Linear from 1 to endSizeFactor: with a factor of 0.5, a particle halfway through its
        // life has 0.75 of its start size.
        p.size = p.startSize * (1.0f + (_settings.endSizeFactor - 1.0f) * age);
        p.color.a = _settings.startColor.a * (1.0f + (_settings.endAlpha - 1.0f) * age);
    }
    // Dead particles go before emission, which frees their places under maxParticles for this
    // step.
    std::erase_if(_particles, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (!_playing)
        return;
    // The first step after Play uses up no cycle time or delay. It runs the bursts at time 0
    // unless a delay has to pass first.
    if (_fresh) {
        _fresh = false;
        if (_delayLeft <= 0)
            EmitBursts(0, 0, true);
        return;
    }
    // Emission is over, and the system counts as playing until its last particle dies.
    if (!_emitting) {
        if (_particles.empty())
            _playing = false;
        return;
    }
    double step = dt;
    if (_delayLeft > 0) {
        // Only the part of the step left after the delay goes to the cycle: a delay of 0.25 and a
        // step of 0.4 leave 0.15.
        const double waited = std::min<double>(_delayLeft, step);
        _delayLeft -= waited;
        step -= waited;
        if (_delayLeft > 0)
            return;
        EmitBursts(0, 0, true);
    }
    const double from = _time;
    double to = _time + step;
    bool ends = false;
    // A one-shot effect's last step is cut at the duration, so its length doesn't depend on the
    // step size.
    if (!_settings.looping && to >= _settings.duration) {
        to = _settings.duration;
        ends = true;
    }
    EmitBursts(from, to, false);
    // The fraction carries over, so low rates still emit. At rate 10 and steps of 0.25, the first
    // step owes 2.5 and emits 2, and the next owes 3 and emits 3. Particles refused at the cap are
    // not owed again.
    _emitDebt += _settings.rateOverTime * (to - from);
    const auto count = static_cast<int>(std::floor(_emitDebt));
    _emitDebt -= count;
    Emit(count);
    if (ends) {
        _time = _settings.duration;
        _emitting = false;
        if (_particles.empty())
            _playing = false;
    } else {
        // Wrapping keeps _time within one cycle. A step ending exactly on the cycle's end leaves
        // 0, and the bursts at time 0 have already run as the next cycle's.
        _time =
            _settings.looping && _settings.duration > 0 ? std::fmod(to, static_cast<double>(_settings.duration)) : to;
    }
}

void ParticleSystem::Animate(const engine::Time& time)
{
    Simulate(static_cast<float>(time.Delta()));
}

void ParticleSystem::Start()
{
    if (_settings.playOnStart)
        Play();
}

} // namespace quadlo::engine::fx
