/*
 * Spreads a 64-bit seed over four words of state and draws integers and floats from them. Seed and
 * SetState replace the state as a whole, while NextU32 is the one place that advances it; the
 * ranged and float draws are built on its output. Equal states followed by equal calls therefore
 * give equal results.
 */
#include "engine/Random.h"

#include <cmath>
#include <stdexcept>

namespace quadlo::engine {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t Rotl(std::uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

} // namespace

Random::Random(std::uint64_t seed)
{
    Seed(seed);
}

void Random::Seed(std::uint64_t seed)
{
    // Two distinct splitmix outputs are never both zero, so the state is never all-zero.
    const std::uint64_t a = SplitMix64(seed);
    const std::uint64_t b = SplitMix64(seed);
    _state = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
              static_cast<std::uint32_t>(b >> 32)};
}

void Random::SetState(const State& state)
{
    if (state[0] == 0 && state[1] == 0 && state[2] == 0 && state[3] == 0)
        throw std::invalid_argument("Random::SetState: the all-zero state never changes");
    _state = state;
}

std::uint32_t Random::NextU32()
{
    State& s = _state;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int min, int max)
{
    if (max <= min)
        return min;
    // The subtraction is done in 64 bits because max - min can overflow int: from -2147483648 to
    // 2147483647 it is 4294967295, which still fits the unsigned range.
    const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    std::uint64_t product = static_cast<std::uint64_t>(NextU32()) * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        // This is 2^32 mod range, the number of low values to reject: for range 10 it is 6, so a
        // low half of 0 to 5 draws again. It is always below range, so the division is skipped
        // when low >= range.
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextU32()) * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
}

float Random::Float01()
{
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max)
{
    // Written as a negation so that a NaN bound also ends here, without a draw.
    if (!(max > min))
        return min;
    const float value = min + (max - min) * Float01();
    // Rounding can land on max for wide ranges; keep the interval half-open.
    return value < max ? value : std::nextafter(max, min);
}

} // namespace quadlo::engine
