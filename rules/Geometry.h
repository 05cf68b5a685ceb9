#pragma once
// Masks and line arithmetic of one board shape over a bit set type (see Bits.h).

#include <array>

#include "rules/Bits.h"
#include "rules/Board.h"

namespace quadlo::rules {

template <class B>
struct Geometry {
  int columns = 0;
  int height = 0;
  int stride = 0;  // height + 1: each column keeps a clear bit on top
  int length = 0;  // columns * stride
  bool ring = false;
  bool lateral = false;  // lines other than Up are possible (not on a ring narrower than four)
  B board{};             // every cell
  B bottom{};            // the lowest cell of each column
  B all{};               // the first `length` bits, sentinels included
  std::array<B, MaxColumns> column{};
  std::array<int, MaxColumns> order{};  // columns from the centre outwards

  explicit Geometry(const Shape& shape)
      : columns(shape.columns), height(shape.height), stride(shape.height + 1),
        length(shape.columns * (shape.height + 1)), ring(shape.ring), lateral(!shape.ring || shape.columns >= 4) {
    for (int x = 0; x < columns; ++x) {
      for (int y = 0; y < height; ++y) Set(column[x], x * stride + y);
      board |= column[x];
      Set(bottom, x * stride);
    }
    for (int i = 0; i < length; ++i) Set(all, i);
    // centre first: c, c + 1, c - 1, c + 2, ... with c the (left) middle column
    const int c = (columns - 1) / 2;
    for (int i = 0; i < columns; ++i) order[i] = (i % 2 == 1) ? c + (i + 1) / 2 : c - (i + 1) / 2;
  }

  // Moves every cube k bits up the layout (a column to the right per `stride`); on a ring the
  // last column continues into the first.
  B Fwd(const B& b, int k) const {
    if (!ring) return Shl(b, k);
    k %= length;
    return (Shl(b, k) | Shr(b, length - k)) & all;
  }
  B Back(const B& b, int k) const {
    if (!ring) return Shr(b, k);
    k %= length;
    return (Shr(b, k) | Shl(b, length - k)) & all;
  }

  bool HasFour(const B& p) const {
    B m = p & Shr(p, 1);
    if (Any(m & Shr(m, 2))) return true;
    if (!lateral) return false;
    for (int k : {stride, stride + 1, stride - 1}) {
      m = p & Back(p, k);
      if (Any(m & Back(m, 2 * k))) return true;
    }
    return false;
  }

  // Cells (free or not) that would give `p` four in a line.
  B WinningSpots(const B& p) const {
    B r = Shl(p, 1) & Shl(p, 2) & Shl(p, 3);
    if (lateral) {
      for (int k : {stride, stride + 1, stride - 1}) {
        B a = Fwd(p, k) & Fwd(p, 2 * k);
        r |= a & Fwd(p, 3 * k);
        r |= a & Back(p, k);
        a = Back(p, k) & Back(p, 2 * k);
        r |= a & Fwd(p, k);
        r |= a & Back(p, 3 * k);
      }
    }
    return r & board;
  }
};

}  // namespace quadlo::rules
