// Products of square matrices of the orders 3 to 6, in straight-line code.
//
// Each sum ascends from its first product, so a sum of negative zeros stays negative, and each
// element is stored once, row by row.
#pragma once

#include "core/objects.h"
#include "core/packs.h"
#include "core/sums.h"

namespace vokm::products {

/// An exact copy of a factor on the stack, in pairs of adjacent columns. The last column of an odd
/// order fills both lanes of its pair.
template <int N>
class Factor {
 public:
  void read(const Unrolled auto& m) {
    forEach(m.rows, [&](int r) {
      forEachPack<double>(m.cols, [&](int c, auto width) {
        const auto pair = loadPack<double>(m, r, c, width);
        pairs_[r][c / 2] = DoublePack{laneOf(pair, 0), laneOf(pair, 1)};
      });
    });
  }

  DoublePack pair(int r, int c) const { return pairs_[r][c / 2]; }
  double load(int r, int c) const { return pairs_[r][c / 2][c % 2]; }

  /// Whether every element is zero or has a magnitude from 2^-255 to below 2^257, that is, one of
  /// the 0x200 exponent fields from 0x300 on. Then a product of two is zero or a normal `double`,
  /// and no sum of six products overflows.
  bool isModerate() const {
    using Bits [[gnu::vector_size(16)]] = uint64_t;
    Bits offsets{};
    forEach(fixed<N>, fixed<(N + 1) / 2>, [&](int r, int p) {
      offsets |= (Bits(pairs_[r][p]) - (0x300ull << 52)) & Bits(pairs_[r][p] != 0);
    });
    return ((offsets[0] | offsets[1]) & (0x600ull << 52)) == 0;
  }

 private:
  DoublePack pairs_[N][(N + 1) / 2];
};

/// SSE2 arithmetic, two columns at a time: every product and every partial sum is rounded to
/// `double`. Products of `float` are exact there, and their sum is rounded to `float` once.
struct PackedSquare {
  template <int N>
  void operator()(const Factor<N>& a, const Factor<N>& b, Unrolled auto dst) const {
    forEach(dst.rows, [&](int i) {
      const auto row = tabulate(fixed<1>, fixed<N>, [&](int, int k) { return a.load(i, k); });
      forEachPack<double>(dst.cols, [&](int j, auto width) {
        const auto term = [&](int k) { return row.load(0, k) * b.pair(k, j); };
        storePack(dst, i, j, width, sumFromFirst(fixed<N>, term));
      });
    });
  }
};

/// x87 arithmetic: each sum keeps the precision and the range of that unit, and is rounded to
/// `double` once.
struct PlainX87Square {
  template <int N>
  void operator()(const Factor<N>& a, const Factor<N>& b, Unrolled auto dst) const {
    forEach(dst.rows, dst.cols, [&](int i, int j) {
      const auto term = [&](int k) { return X87(a.load(i, k)) * X87(b.load(k, j)); };
      dst.store(i, j, narrow<double>(sumFromFirst(fixed<N>, term)));
    });
  }
};

/// Always gives the bits of `PlainX87Square`. Under matching controls SSE2 differs from it only
/// where a product leaves the normal range or a sum overflows, so it stands in for moderate
/// factors.
struct X87Square {
  bool controlsMatch = sseMatchesX87();

  template <int N>
  void operator()(const Factor<N>& a, const Factor<N>& b, Unrolled auto dst) const {
    if (controlsMatch && a.isModerate() && b.isModerate()) {
      PackedSquare{}(a, b, dst);
    } else {
      outOfLine(PlainX87Square{}, a, b, dst);
    }
  }
};

/// dst[k] = a[k] * b[k]. A single factor is read once for the call, and one of an array before the
/// first store of its object, so `dst` may lie on either. Only contiguous kernels, where a call
/// would be much of the cost, have their own copy of `Square`.
template <class Square>
struct SquareProducts {
  template <Unrolled A, Unrolled B, Unrolled Dst>
  VokResult operator()(Size auto count, A a, B b, Dst dst) const {
    const Square multiply;
    Factor<decltype(Dst::rows)::value> left, right;
    if (!A::isArray) left.read(a[0]);
    if (!B::isArray) right.read(b[0]);
    for (int k = 0; k < count; ++k) {
      if (A::isArray) left.read(a[k]);
      if (B::isArray) right.read(b[k]);
      if constexpr (Dst::hasContiguousRows) {
        multiply(left, right, dst[k]);
      } else {
        outOfLine(multiply, left, right, dst[k]);
      }
    }
    return vokOk;
  }
};

}  // namespace vokm::products
