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

  /// Whether every element is zero or has a magnitude from 2^-500 to 2^500. Then a product of two
  /// is zero or a normal `double`, and no sum of six products overflows.
  bool isModerate() const {
    __m128d outliers{};
    forEach(fixed<N>, fixed<(N + 1) / 2>, [&](int r, int p) {
      const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), pairs_[r][p]);
      const __m128d tiny = _mm_and_pd(_mm_cmplt_pd(magnitude, _mm_set1_pd(0x1p-500)), magnitude);
      const __m128d hugeOrNaN = _mm_cmpnle_pd(magnitude, _mm_set1_pd(0x1p500));
      outliers = _mm_or_pd(outliers, _mm_or_pd(tiny, hugeOrNaN));
    });
    return _mm_movemask_pd(_mm_cmpeq_pd(outliers, __m128d{})) == 0b11;
  }

 private:
  DoublePack pairs_[N][(N + 1) / 2];
};

/// Calls multiply(a, b, dst) as a function of its own, which all kernels with this kind of `dst`
/// share, however their factors are described.
template <int N>
void callShared(auto multiply, const Factor<N>& a, const Factor<N>& b, const Unrolled auto& dst) {
  // The operands go by address to spare copies; [0] gives the function a view of its own.
  flattened([](auto f, auto* a, auto* b, auto* dst) { f(*a, *b, (*dst)[0]); }, multiply, &a, &b,
            &dst);
}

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
      callShared(PlainX87Square{}, a, b, dst);
    }
  }
};

/// dst[k] = a[k] * b[k]. A single factor is read once for the call, and one of an array before the
/// first store of its object, so `dst` may lie on either. Only contiguous kernels, where a call
/// would be much of the cost, have their own copy of `Square`.
template <class Square, Unrolled A, Unrolled B, Unrolled Dst>
VokResult multiplySquares(Size auto count, A a, B b, Dst dst) {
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
      callShared(multiply, left, right, dst[k]);
    }
  }
  return vokOk;
}

}  // namespace vokm::products
