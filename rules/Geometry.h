#pragma once
// Masks and line arithmetic of one board shape over a bit set type (see Bits.h).

#include <array>
#include <stdexcept>
#include <type_traits>

#include "rules/Bits.h"
#include "rules/Board.h"

namespace quadlo::rules {

template <class B>
struct Geometry {
    int columns = 0;
    int height = 0;
    int stride = 0; // height + 1: each column keeps a clear bit on top
    int length = 0; // columns * stride
    bool ring = false;
    bool lateral = false; // lines other than Up are possible (not on a ring narrower than four)
    B board{}; // every cell
    B bottom{}; // the lowest cell of each column
    B all{}; // the first `length` bits, sentinels included
    std::array<B, MaxColumns> column{};
    std::array<int, MaxColumns> order{}; // columns from the centre outwards

    explicit Geometry(const Shape& shape)
        : columns(shape.columns), height(shape.height), stride(shape.height + 1),
          length(shape.columns * (shape.height + 1)), ring(shape.ring), lateral(!shape.ring || shape.columns >= 4)
    {
        if (Needed(shape) > static_cast<int>(8 * sizeof(B)))
            throw std::invalid_argument("bit set too small for the field");
        for (int x = 0; x < columns; ++x) {
            for (int y = 0; y < height; ++y)
                Set(column[x], x * stride + y);
            board |= column[x];
            Set(bottom, x * stride);
        }
        for (int i = 0; i < length; ++i)
            Set(all, i);
        // centre first: c, c + 1, c - 1, c + 2, ... with c the (left) middle column
        const int c = (columns - 1) / 2;
        for (int i = 0; i < columns; ++i)
            order[i] = (i % 2 == 1) ? c + (i + 1) / 2 : c - (i + 1) / 2;
    }

    // Moves every cube k bits up the layout (a column to the right per `stride`); on a ring the
    // last column continues into the first.
    B Fwd(const B& b, int k) const
    {
        if (!ring)
            return Shl(b, k);
        k %= length;
        return (Shl(b, k) | Shr(b, length - k)) & all;
    }
    B Back(const B& b, int k) const
    {
        if (!ring)
            return Shr(b, k);
        k %= length;
        return (Shr(b, k) | Shl(b, length - k)) & all;
    }

    B Straight(const B& p, bool rotate) const
    {
        B r = Shl(p, 1) & Shl(p, 2) & Shl(p, 3);
        if (lateral) {
            for (const int k : {stride, stride + 1, stride - 1}) {
                const B f1 = rotate ? Fwd(p, k) : Shl(p, k), f2 = rotate ? Fwd(f1, k) : Shl(f1, k);
                const B f3 = rotate ? Fwd(f2, k) : Shl(f2, k);
                const B b1 = rotate ? Back(p, k) : Shr(p, k), b2 = rotate ? Back(b1, k) : Shr(b1, k);
                const B b3 = rotate ? Back(b2, k) : Shr(b2, k);
                const B f12 = f1 & f2, b12 = b1 & b2;
                r |= (f12 & (f3 | b1)) | (b12 & (b3 | f1));
            }
        }
        return r;
    }

    bool HasFour(const B& p) const
    {
        B m = p & Shr(p, 1);
        if (Any(m & Shr(m, 2)))
            return true;
        if (!lateral)
            return false;
        for (int k : {stride, stride + 1, stride - 1}) {
            m = p & Back(p, k);
            if (Any(m & Back(m, 2 * k)))
                return true;
        }
        return false;
    }

    // Cells (free or not) that would give `p` four in a line.
    B WinningSpots(const B& p) const
    {
        if constexpr (!std::is_same_v<B, std::uint64_t>) {
            if (ring) {
                // Rotating several words costs far more than shifting, so a ring is unrolled: a copy
                // one turn further up puts columns 0..2 after the last one, every line of four is then
                // a straight one, and spots found in the copy fold back.
                const B unrolled = p | Shl(p, length);
                const B r = Straight(unrolled, false);
                return (r | Shr(r, length)) & board;
            }
        }
        return Straight(p, ring) & board;
    }

    // Bits needed by WinningSpots: a ring on several words keeps room for three more columns.
    static int Needed(const Shape& shape)
    {
        const int length = shape.columns * (shape.height + 1);
        return shape.ring && length > 64 ? length + 3 * (shape.height + 1) : length;
    }
};

// The classic sizes as constants, so that every shift and mask is folded into the code; the
// same members as Geometry<std::uint64_t> for a flat field.
template <int W, int H>
struct FixedGeometry {
    static_assert(W * (H + 1) <= 64 && W >= 4);
    static constexpr int columns = W;
    static constexpr int height = H;
    static constexpr int stride = H + 1;
    static constexpr int length = W * (H + 1);
    static constexpr bool ring = false;
    static constexpr bool lateral = true;
    static constexpr std::uint64_t bottom = [] {
        std::uint64_t b = 0;
        for (int x = 0; x < W; ++x)
            b |= std::uint64_t{1} << (x * stride);
        return b;
    }();
    static constexpr std::uint64_t board = bottom * ((std::uint64_t{1} << H) - 1);
    static constexpr std::array<std::uint64_t, MaxColumns> column = [] {
        std::array<std::uint64_t, MaxColumns> c{};
        for (int x = 0; x < W; ++x)
            c[x] = ((std::uint64_t{1} << H) - 1) << (x * stride);
        return c;
    }();
    static constexpr std::array<int, MaxColumns> order = [] {
        std::array<int, MaxColumns> o{};
        const int c = (W - 1) / 2;
        for (int i = 0; i < W; ++i)
            o[i] = (i % 2 == 1) ? c + (i + 1) / 2 : c - (i + 1) / 2;
        return o;
    }();

    static constexpr std::uint64_t WinningSpots(std::uint64_t p)
    {
        std::uint64_t r = (p << 1) & (p << 2) & (p << 3);
        for (const int k : {stride, stride + 1, stride - 1}) {
            const std::uint64_t f12 = (p << k) & (p << 2 * k), b12 = (p >> k) & (p >> 2 * k);
            r |= (f12 & ((p << 3 * k) | (p >> k))) | (b12 & ((p >> 3 * k) | (p << k)));
        }
        return r & board;
    }
};

} // namespace quadlo::rules
