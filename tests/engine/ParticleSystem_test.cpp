#include "engine/fx/ParticleSystem.h"

#include "engine/Node.h"

#include <gtest/gtest.h>

namespace quadlo::engine::fx {
namespace {

// Dust under a landing cube: a burst of 5 at once, then 10 a second for a one-second cycle,
// each particle living half a second.
ParticleSettings Dust()
{
    ParticleSettings s;
    s.duration = 1.0f;
    s.rateOverTime = 10.0f;
    s.bursts = {{0.0f, 5}};
    s.startLifetime = Range::Of(0.5f);
    s.startSpeed = Range::Of(2.0f);
    s.shape = EmitterShape::Cone;
    s.angle = 0.0f; // straight up
    return s;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    Node node{"Dust"};
    ParticleSystem& dust = node.AddComponent<ParticleSystem>(Dust());
};

TEST_F(ParticleSystemTest, EmitsItsBurstAtOnceThenByRateAndLetsParticlesDie)
{
    dust.Play();
    dust.Simulate(0.016f); // the frame it was started in: the burst only
    EXPECT_EQ(dust.ParticleCount(), 5u);
    dust.Simulate(0.25f);
    EXPECT_EQ(dust.ParticleCount(), 7u); // 5 + 2.5 owed, 2 emitted
    dust.Simulate(0.3f); // the burst dies at 0.5 s of age
    EXPECT_EQ(dust.ParticleCount(), 5u); // 2 at 0.3 s of age, 3 new
    EXPECT_TRUE(dust.IsEmitting());
}

TEST_F(ParticleSystemTest, MovesParticlesByVelocityAndAcceleration)
{
    dust.Settings().acceleration = {0.0f, -4.0f, 0.0f};
    dust.Settings().rateOverTime = 0;
    dust.Settings().startLifetime = Range::Of(2.0f);
    dust.Play();
    dust.Simulate(0);
    dust.Simulate(0.25f);
    dust.Simulate(0.25f);
    ASSERT_EQ(dust.ParticleCount(), 5u);
    // Stepwise: v = 2 - 1 = 1 after the first step, 0 after the second; y = 0.25 + 0 = 0.25.
    EXPECT_NEAR(dust.Particles()[0].position.y, 0.25f, 1e-5f);
    EXPECT_NEAR(dust.Particles()[0].AgeFraction(), 0.25f, 1e-5f);
}

TEST_F(ParticleSystemTest, StopEndsTheEmissionAndLetsTheLiveOnesRunOut)
{
    dust.Play();
    dust.Simulate(0);
    dust.Simulate(0.2f);
    dust.Stop();
    EXPECT_FALSE(dust.IsPlaying());
    EXPECT_TRUE(dust.IsAlive());
    const std::size_t live = dust.ParticleCount();
    dust.Simulate(0.2f);
    EXPECT_EQ(dust.ParticleCount(), live);
    dust.Simulate(0.4f);
    EXPECT_EQ(dust.ParticleCount(), 0u);
    EXPECT_FALSE(dust.IsAlive());
}

TEST_F(ParticleSystemTest, ClearAndRestartRemoveTheLiveParticlesAtOnce)
{
    dust.Play();
    dust.Simulate(0);
    dust.Simulate(0.2f);
    dust.Stop(true);
    EXPECT_EQ(dust.ParticleCount(), 0u);
    dust.Play();
    dust.Simulate(0);
    dust.Simulate(0.3f);
    dust.Restart();
    EXPECT_EQ(dust.ParticleCount(), 0u);
    dust.Simulate(0);
    EXPECT_EQ(dust.ParticleCount(), 5u); // the restart's burst
    dust.Clear();
    EXPECT_EQ(dust.ParticleCount(), 0u);
    EXPECT_TRUE(dust.IsEmitting());
}

TEST_F(ParticleSystemTest, AOneShotEffectEndsAfterItsCycleAndItsLastParticle)
{
    dust.Play();
    dust.Simulate(0);
    dust.Simulate(1.5f); // past the cycle: emission over
    EXPECT_FALSE(dust.IsEmitting());
    EXPECT_TRUE(dust.IsPlaying());
    dust.Simulate(0.5f);
    dust.Simulate(0.0f);
    EXPECT_FALSE(dust.IsPlaying());
}

TEST_F(ParticleSystemTest, ALoopingEffectBurstsEveryCycle)
{
    ParticleSettings& s = dust.Settings();
    s.looping = true;
    s.rateOverTime = 0;
    s.startLifetime = Range::Of(10.0f);
    dust.Play();
    dust.Simulate(0);
    dust.Simulate(2.5f); // cycles begin at 1 and 2
    EXPECT_EQ(dust.ParticleCount(), 15u);
    EXPECT_NEAR(dust.Time(), 0.5, 1e-6);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayWhereTheyWereEmitted)
{
    dust.Settings().rateOverTime = 0;
    dust.Settings().startSpeed = Range::Of(0.0f);
    node.SetLocalPosition({3, 0, 0});
    dust.Play();
    dust.Simulate(0);
    EXPECT_EQ(dust.Particles()[0].position, glm::vec3(0.0f)); // local: at the node, whatever its place

    ParticleSystem& world = node.AddComponent<ParticleSystem>(dust.Settings());
    world.Settings().space = SimulationSpace::World;
    world.Play();
    world.Simulate(0);
    node.SetLocalPosition({-3, 0, 0});
    world.Simulate(0.1f);
    EXPECT_EQ(world.Particles()[0].position, glm::vec3(3, 0, 0));
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticlesAndTheCapHolds)
{
    ParticleSettings s = Dust();
    s.shape = EmitterShape::Sphere;
    s.radius = 1.0f;
    s.startSpeed = {1.0f, 3.0f};
    s.maxParticles = 4;
    Node a("A"), b("B");
    ParticleSystem& one = a.AddComponent<ParticleSystem>(s);
    ParticleSystem& two = b.AddComponent<ParticleSystem>(s);
    one.Emit(10);
    two.Emit(10);
    ASSERT_EQ(one.ParticleCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(one.Particles()[i].position, two.Particles()[i].position);
        EXPECT_LE(glm::length(one.Particles()[i].position), 1.0f);
    }
    // A copy (a cloned template) starts afresh from the seed.
    std::unique_ptr<Node> copy = a.Clone();
    ParticleSystem& copied = *copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(copied.ParticleCount(), 0u);
    copied.Emit(1);
    EXPECT_EQ(copied.Particles()[0].position, one.Particles()[0].position);
}

} // namespace
} // namespace quadlo::engine::fx
