// The elimination of several matrices at once, one to each lane of a pack. It is a short cut that
// either gives the very bits of the elimination of one matrix, or declines and writes nothing.
#pragma once

#include "core/orders.h"
#include "core/packs.h"
#include "solvers/lu_elimination.h"

namespace vokm::solvers {

/// Matrices side by side. Each lane has pivots of its own, so here the rows do move, and each
/// carries its number along in an extra column.
template <Real T, int N>
struct PivotedPacks {
  using Element = Pack<T>;
  using Position = Pack<T>;
  static constexpr Fixed<N> rows{}, cols{};

  Local<Element, N, N + 1> matrix;

  int rowAt(int i) const { return i; }
  Element load(int i, int j) const { return matrix.load(i, j); }
  T loadLane(int i, int j, int lane) const { return matrix.elements[i][j][lane]; }

  /// In each lane, exchanges position k with the one that `other` names, which is not before k.
  void exchange(FixedSize auto k, Position other) {
    forRange(k + fixed<1>, rows, [&](int i) {
      const auto chosen = __m128(other == T(i));
      forEach(matrix.cols, [&](int j) {
        const auto x = __m128(load(k, j)), y = __m128(load(i, j));
        const __m128 flips = _mm_and_ps(_mm_xor_ps(x, y), chosen);
        matrix.store(k, j, Element(_mm_xor_ps(x, flips)));
        matrix.store(i, j, Element(_mm_xor_ps(y, flips)));
      });
    });
  }
};

/// Whether `double` had the range for all that led to this factor: no product of two elements and
/// no reciprocal of a pivot was subnormal, where the x87 unit would have kept more bits. No product
/// overflows, since no multiplier exceeds 1.
template <int N>
bool stayedInRange(const PivotedPacks<double, N>& factor) {
  decltype(DoublePack{} > 0) outside{};
  forEach(factor.rows, factor.cols, [&](int i, int j) {
    const DoublePack x = abs(factor.load(i, j));
    outside |= i == j ? x > 0x1p1022 : (x < 0x1p-511) & (x != 0);
  });
  return !inAnyLane(outside);
}

/// Any product of two `float` is exact in `double`.
template <int N>
bool stayedInRange(const PivotedPacks<float, N>&) {
  return true;
}

/// Whether every lane now holds the factor that its matrix would have had alone.
inline constexpr auto eliminateAbreast = [](Pivotable auto& a) {
  return eliminate<Unit::x87>(a) == a.rows && stayedInRange(a);
};

/// Factorises a pack of matrices from object `first` on, unless one is singular or needs the range
/// of the x87 unit. `sseMatchesX87()` must hold. A NaN always reaches a pivot, so none is written.
/// All descriptions share the machine code of the elimination.
template <Unrolled Src>
bool tryDecomposeAbreast(int first, Src src, Unrolled auto rowIndex, Unrolled auto dst) {
  using T = ElementOf<Src>;
  constexpr auto n = decltype(src.rows){};
  PivotedPacks<T, n> a;
  for (int r = 0; r < n; ++r) {
    forEach(n, [&](int c) { a.matrix.store(r, c, abreast<T>(src, first).load(r, c)); });
    a.matrix.store(r, n, number<Pack<T>>(r));
  }
  if (!outOfLine(eliminateAbreast, a)) return false;

  for (int lane = 0; lane < lanes<T>; ++lane) {
    const auto factor = dst[first + lane];
    forEach(n, [&](int i) {
      const int row = int(a.loadLane(i, n, lane));
      rowIndex[first + lane].store(0, i, row);
      forEach(n, [&](int j) { factor.store(row, j, a.loadLane(i, j, lane)); });
    });
  }
  return true;
}

}  // namespace vokm::solvers
