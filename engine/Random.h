#pragma once

#include <array>
#include <cstdint>

namespace quadlo::engine {

// The engine's random source: xoshiro128** over four 32-bit words. Every draw is computed
// here (no standard-library distribution), so a seed gives the same sequence on every
// device and build, and the whole state can be saved and restored.
//
// Seeding: splitmix64 is run twice from the 64-bit seed; the first output gives words 0
// (low half) and 1 (high half), the second words 2 and 3. A 32-bit seed is its 64-bit value.
// The all-zero state (a fixed point of the generator) is never produced and is refused.
class Random {
public:
    using State = std::array<std::uint32_t, 4>;

    explicit Random(std::uint64_t seed = 0);

    void Seed(std::uint64_t seed);
    const State& GetState() const { return _state; }
    // Throws std::invalid_argument for the all-zero state.
    void SetState(const State& state);

    // The next raw 32-bit output.
    std::uint32_t NextU32();
    // Integer in [min, max) without modulo bias (Lemire's multiply and reject);
    // max <= min returns min and draws nothing.
    int Range(int min, int max);
    // Float in [0, 1) from the top 24 bits of one draw.
    float Float01();
    // Float in [min, max) from one draw; max <= min returns min and draws nothing.
    float Range(float min, float max);

private:
    State _state{};
};

} // namespace quadlo::engine
