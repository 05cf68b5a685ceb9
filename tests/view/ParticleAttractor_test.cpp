/*
 * Drives the attractor by hand on particles whose remaining lifetime the tests set themselves. The
 * Effect struct wires an emitter, its particle system and a target together; a test emits one
 * particle, changes its age, calls Update and compares world positions. Local and world simulation
 * have to give the same result.
 */
#include "view/ParticleAttractor.h"

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/fx/ParticleSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::view {
namespace {

namespace fx = engine::fx;

// The emitter stands away from the world's origin, so mixing up local and world coordinates shows
// in the result. Zero speed and a zero rate mean that only Emit creates particles and only the
// attractor moves them.
struct Effect {
    explicit Effect(fx::SimulationSpace space)
    {
        emitter.SetLocalPosition({4, 0, 0});
        fx::ParticleSettings s;
        s.startLifetime = fx::Range::Of(2.0f);
        s.startSpeed = fx::Range::Of(0.0f);
        s.rateOverTime = 0;
        s.space = space;
        particles = &emitter.AddComponent<fx::ParticleSystem>(s);
        attractor = &emitter.AddComponent<ParticleAttractor>();
        target.SetLocalPosition({0, 10, 0});
        attractor->Target = &target;
    }

    engine::Node root{"Root"};
    // Refers to a child owned by the root, which is therefore declared first.
    engine::Node& emitter = root.AddChild("Emitter");
    engine::Node target{"Target"};
    fx::ParticleSystem* particles = nullptr;
    ParticleAttractor* attractor = nullptr;
};

// In local space a particle's position is relative to the emitter and needs its matrix; in world
// space it is already final.
glm::vec3 WorldOf(Effect& e, const fx::Particle& p)
{
    if (e.particles->Settings().space == fx::SimulationSpace::World)
        return p.position;
    return glm::vec3(e.emitter.WorldMatrix() * glm::vec4(p.position, 1));
}

TEST(ParticleAttractor, EachParticleIsPulledAsFarAsItIsThroughItsLife)
{
    for (auto space : {fx::SimulationSpace::Local, fx::SimulationSpace::World}) {
        SCOPED_TRACE(static_cast<int>(space));
        Effect e(space);
        std::vector<std::string> log;
        core::log::Capture capture([&](core::log::Level, const std::string& line) { log.push_back(line); });
        const auto time = engine::Time::Driven();
        e.attractor->Update(time);
        // The lifetime is logged by the first Update, even with no particle alive.
        EXPECT_EQ(log, (std::vector<std::string>{"lifetime:2.000000"}));

        e.particles->Emit(1);
        auto particle = e.particles->MutableParticles();
        const glm::vec3 start = WorldOf(e, particle[0]);
        // With 1.5 of 2 seconds left the pull is 1 - 1.5 / 2 = 0.25. A particle starting at (4, 0,
        // 0) with the target at (0, 10, 0) would move to (3, 2.5, 0).
        particle[0].remainingLifetime = 1.5f; // a quarter through its life
        e.attractor->Update(time);
        const glm::vec3 quarter = start + (glm::vec3(0, 10, 0) - start) * 0.25f;
        EXPECT_LT(glm::distance(WorldOf(e, particle[0]), quarter), 1e-4f);

        particle[0].remainingLifetime = 0.0f; // at its death it is at the target
        e.attractor->Update(time);
        EXPECT_LT(glm::distance(WorldOf(e, particle[0]), glm::vec3(0, 10, 0)), 1e-4f);
    }
}

TEST(ParticleAttractor, WithoutAnEffectOrATargetNothingMoves)
{
    Effect e(fx::SimulationSpace::World);
    e.particles->Emit(1);
    const glm::vec3 start = e.particles->Particles()[0].position;
    e.attractor->Target = nullptr;
    // Three quarters through its life the particle would be pulled far from its start if a target
    // were set.
    e.particles->MutableParticles()[0].remainingLifetime = 0.5f;
    e.attractor->Update(engine::Time::Driven());
    EXPECT_EQ(e.particles->Particles()[0].position, start);

    engine::Node bare("Bare");
    // There is no expectation here: the test passes if Update returns on a node with neither
    // particle system nor target.
    bare.AddComponent<ParticleAttractor>().Update(engine::Time::Driven());
}

} // namespace
} // namespace quadlo::view
