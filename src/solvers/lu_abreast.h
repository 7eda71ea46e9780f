// The elimination of several matrices at once, one to each lane of a pack. It is a short cut that
// either gives the very bits of the elimination of one matrix, or declines and writes nothing.
#pragma once

#include <array>

#include "core/groups.h"
#include "core/orders.h"
#include "core/packs.h"
#include "solvers/lu_elimination.h"

namespace vokm::solvers {

/// For packs: in each lane a if a > b, else b (b where either is a NaN).
inline FloatPack greater(FloatPack a, FloatPack b) { return _mm_max_ps(a, b); }
inline DoublePack greater(DoublePack a, DoublePack b) { return _mm_max_pd(a, b); }

/// Matrices side by side. Each lane has pivots of its own, so here the rows do move, and each
/// carries its number along in an extra column.
template <Real T, int N>
struct PivotedPacks {
  using Element = Pack<T>;
  /// For each position, the lanes in which it is chosen.
  using Position = std::array<LaneMask, N>;
  static constexpr Fixed<N> rows{}, cols{};

  Local<Element, N, N + 1> matrix;

  int rowAt(int i) const { return i; }
  Element load(int i, int j) const { return matrix.load(i, j); }
  T loadLane(int i, int j, int lane) const { return matrix.elements[i][j][lane]; }

  /// The pivot of step k in each lane, as `pivotPosition` finds it for one matrix: the first
  /// greatest magnitude in column k from position k on. A candidate must exceed the greatest before
  /// it, so a tie keeps the earlier position and a NaN is chosen only at k. A later position is
  /// chosen in the lanes where it exceeded and no position after it did; only those are set.
  Position pivot(FixedSize auto k) const {
    Position exceeded, chosen;
    Element largest = abs(load(k, k));
    forRange(k + fixed<1>, rows, [&](auto i) {
      const Element candidate = abs(load(i, k));
      exceeded[i] = lanesAbove(candidate, largest);
      largest = greater(candidate, largest);
    });
    LaneMask later{};
    forRange(k + fixed<1>, rows, [&](auto fromLast) {
      constexpr int i = N + decltype(k)::value - decltype(fromLast)::value;
      chosen[i] = exceeded[i].butNot(later);
      later = later | exceeded[i];
    });
    return chosen;
  }

  /// In each lane, exchanges position k with the one that `chosen` names, if any.
  void exchange(FixedSize auto k, const Position& chosen) {
    forRange(k + fixed<1>, rows, [&](int i) {
      forEach(matrix.cols, [&](int j) {
        const auto x = __m128(load(k, j)), y = __m128(load(i, j));
        const __m128 flips = _mm_and_ps(_mm_xor_ps(x, y), chosen[i].bits);
        matrix.store(k, j, Element(_mm_xor_ps(x, flips)));
        matrix.store(i, j, Element(_mm_xor_ps(y, flips)));
      });
    });
  }
};

/// Whether `double` had the range for all that led to this factor: no product of two elements and
/// no reciprocal of a pivot was subnormal, where the x87 unit would have kept more bits. No product
/// overflows, since no multiplier exceeds 1. A NaN counts as in range: it is no subnormal.
template <int N>
bool stayedInRange(const PivotedPacks<double, N>& factor) {
  const DoublePack large = _mm_set1_pd(0x1p1022), small = _mm_set1_pd(0x1p-511);
  LaneMask outside{};
  forEach(factor.rows, factor.cols, [&](int i, int j) {
    const DoublePack x = abs(factor.load(i, j));
    const LaneMask tiny = lanesAbove(small, x) & lanesAbove(x, DoublePack{});
    outside = outside | (i == j ? lanesAbove(x, large) : tiny);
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
/// Views of one matrix each make a pack of its copies, and only its first lane is stored. All
/// descriptions share the machine code of the elimination.
template <Unrolled Src, Unrolled Dst>
bool tryDecomposeAbreast(int first, Src src, Unrolled auto rowIndex, Dst dst) {
  using T = ElementOf<Src>;
  constexpr auto n = decltype(src.rows){};
  PivotedPacks<T, n> a;
  for (int r = 0; r < n; ++r) {
    forEach(n, [&](int c) { a.matrix.store(r, c, abreast<T>(src, first).load(r, c)); });
    a.matrix.store(r, n, number<Pack<T>>(r));
  }
  if (!outOfLine(eliminateAbreast, a)) return false;

  for (int lane = 0; lane < lanesStoredInto<Dst>(lanes<T>); ++lane) {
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
