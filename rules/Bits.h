/*
 * Gives a plain 64-bit word and an array of words the same bit operations, so templated code can
 * switch between them by type alone. Bit i lives in word i / 64 at position i % 64, which makes
 * bit 64 the lowest bit of w[1]; shifts and sums carry across that border. Set and the compound
 * operators change their left argument, the rest return new values. No index is checked: i must
 * stay within 0..63 for a plain word and 0..64 * N - 1 for a Wide.
 */
#pragma once
// Fixed-width bit sets for the board: a plain 64-bit word for the classic sizes, several
// words for the large fields, with the same free functions so the search is written once.

#include <array>
#include <bit>
#include <cstdint>

namespace quadlo::rules {

template <int N>
struct Wide {
    std::array<std::uint64_t, N> w{};

    friend constexpr Wide operator&(Wide a, const Wide& b)
    {
        for (int i = 0; i < N; ++i)
            a.w[i] &= b.w[i];
        return a;
    }
    friend constexpr Wide operator|(Wide a, const Wide& b)
    {
        for (int i = 0; i < N; ++i)
            a.w[i] |= b.w[i];
        return a;
    }
    friend constexpr Wide operator^(Wide a, const Wide& b)
    {
        for (int i = 0; i < N; ++i)
            a.w[i] ^= b.w[i];
        return a;
    }
    // Flips all 64 * N bits, also those beyond the cells of a board, so the result needs a mask
    // where only cells may remain.
    friend constexpr Wide operator~(Wide a)
    {
        for (int i = 0; i < N; ++i)
            a.w[i] = ~a.w[i];
        return a;
    }
    constexpr Wide& operator&=(const Wide& b) { return *this = *this & b; }
    constexpr Wide& operator|=(const Wide& b) { return *this = *this | b; }
    constexpr Wide& operator^=(const Wide& b) { return *this = *this ^ b; }
    friend constexpr bool operator==(const Wide&, const Wide&) = default;
};

// C++ leaves a shift by 64 or more undefined, so that case yields the empty set; s must not be
// negative.
inline constexpr std::uint64_t Shl(std::uint64_t b, int s)
{
    return s >= 64 ? 0 : b << s;
}
inline constexpr std::uint64_t Shr(std::uint64_t b, int s)
{
    return s >= 64 ? 0 : b >> s;
}
inline constexpr std::uint64_t Add(std::uint64_t a, std::uint64_t b)
{
    return a + b;
}
inline constexpr bool Any(std::uint64_t b)
{
    return b != 0;
}
inline constexpr int Count(std::uint64_t b)
{
    return std::popcount(b);
}
inline constexpr bool Test(std::uint64_t b, int i)
{
    return (b >> i) & 1;
}
inline constexpr void Set(std::uint64_t& b, int i)
{
    b |= std::uint64_t{1} << i;
}
// Depends only on the sum of the two sets; the last step folds high bits of the product into the
// low ones.
inline constexpr std::uint64_t Hash(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t h = (a + b) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

template <int N>
constexpr Wide<N> Shl(const Wide<N>& b, int s)
{
    Wide<N> r;
    if (s > 0 && s < 64) { // the common case: one pass without word offsets
        r.w[0] = b.w[0] << s;
        for (int i = 1; i < N; ++i)
            r.w[i] = (b.w[i] << s) | (b.w[i - 1] >> (64 - s));
        return r;
    }
    // With s = 70, words = 1 and bits = 6: r.w[2] gets b.w[1] << 6 joined with the top 6 bits of
    // b.w[0]. The lowest `words` words stay zero from the initializer.
    const int words = s / 64, bits = s % 64;
    for (int i = N - 1; i >= words; --i) {
        std::uint64_t v = b.w[i - words] << bits;
        if (bits && i - words - 1 >= 0)
            v |= b.w[i - words - 1] >> (64 - bits);
        r.w[i] = v;
    }
    return r;
}

template <int N>
constexpr Wide<N> Shr(const Wide<N>& b, int s)
{
    Wide<N> r;
    // A shift of 0 must take the general path, because 64 - s would be a shift by 64 here.
    if (s > 0 && s < 64) {
        for (int i = 0; i < N - 1; ++i)
            r.w[i] = (b.w[i] >> s) | (b.w[i + 1] << (64 - s));
        r.w[N - 1] = b.w[N - 1] >> s;
        return r;
    }
    const int words = s / 64, bits = s % 64;
    for (int i = 0; i + words < N; ++i) {
        std::uint64_t v = b.w[i + words] >> bits;
        if (bits && i + words + 1 < N)
            v |= b.w[i + words + 1] << (64 - bits);
        r.w[i] = v;
    }
    return r;
}

template <int N>
constexpr Wide<N> Add(Wide<N> a, const Wide<N>& b)
{
    std::uint64_t carry = 0;
    for (int i = 0; i < N; ++i) {
        const std::uint64_t s = a.w[i] + b.w[i];
        const std::uint64_t t = s + carry;
        // Either addition can wrap but not both: a wrapped s is at most 2^64 - 2, so adding the
        // carry fits. The test needs the old a.w[i], hence the store comes after it. A carry out
        // of the last word is dropped.
        carry = (s < a.w[i]) | (t < s);
        a.w[i] = t;
    }
    return a;
}

template <int N>
constexpr bool Any(const Wide<N>& b)
{
    std::uint64_t v = 0;
    for (int i = 0; i < N; ++i)
        v |= b.w[i];
    return v != 0;
}

template <int N>
constexpr int Count(const Wide<N>& b)
{
    int c = 0;
    for (int i = 0; i < N; ++i)
        c += std::popcount(b.w[i]);
    return c;
}

template <int N>
constexpr bool Test(const Wide<N>& b, int i)
{
    return (b.w[i / 64] >> (i % 64)) & 1;
}

template <int N>
constexpr void Set(Wide<N>& b, int i)
{
    b.w[i / 64] |= std::uint64_t{1} << (i % 64);
}

template <int N>
constexpr std::uint64_t Hash(const Wide<N>& a, const Wide<N>& b)
{
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (int i = 0; i < N; ++i) {
        h = (h ^ a.w[i]) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 31;
        h = (h ^ b.w[i]) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
    }
    return h;
}

// Turns a bit index list into a set; for tables built once per board size.
template <class B>
constexpr B Bit(int i)
{
    // The braces matter: without them a plain word would start with an indeterminate value.
    B b{};
    Set(b, i);
    return b;
}

} // namespace quadlo::rules
