// The choice of a kernel by the shape of its matrices, for shapes that `withOrder` does not know.
#pragma once

#include <vokm.h>

#include "core/elementwise.h"
#include "core/target.h"
#include "core/views.h"

namespace vokm::reductions {

template <int N>
struct Square {
  /// Where the tests are in the entry point, the sizes are compared as copies: compared in place,
  /// the two tests become one 8-byte load of both, which waits for the two 4-byte stores that put
  /// them in memory for it, at each shape.
  static bool fits(const Placed auto& m) {
    if constexpr (target::testsShapesInTheEntry) {
      const int rows = m.rows, cols = m.cols;
      return rows == N && cols == N;
    }
    return m.rows == N && m.cols == N;
  }
  static auto fix(const Placed auto& m) { return m.with(m.place, fixed<N>, fixed<N>); }
};

/// N x N matrices of an array whose matrices and rows follow one another without gaps, seen as
/// such: from the first, each matrix then lies at a fixed offset. Every element is read at its own
/// address all the same.
template <int N>
struct GaplessSquare {
  static bool fits(const Placed auto& m) {
    if constexpr (MayBeGapless<std::remove_cvref_t<decltype(m)>>) {
      return Square<N>::fits(m) && isGapless(m);
    }
    return false;
  }
  static auto fix(const Placed auto& m) { return asGapless(Square<N>::fix(m)); }
};

/// N columns and any number of rows.
template <int N>
struct OfWidth {
  static bool fits(const Placed auto& m) { return m.cols == N; }
  static auto fix(const Placed auto& m) { return m.with(m.place, m.rows, fixed<N>); }
};

template <class... Shapes>
struct ShapeList {};

/// The kernel that runs `Small`, unrolled, on a source of one of the shapes, and `Other` on any
/// other. Where `target::testsShapesInTheEntry`, its tests are inlined into the entry point, which
/// then hands its views to the kernel that it chooses in registers: out of line, the entry stores
/// each view in 4-byte pieces and the tests read them back in 8- and 16-byte loads, which wait for
/// those stores.
template <class Shapes, class Small, class Other>
struct ByShape : Other {};

template <class First, class... Rest, class Small, class Other>
struct ByShape<ShapeList<First, Rest...>, Small, Other> {
  [[gnu::always_inline]] static VokResult run(
      Size auto count, Placed auto src, Placed auto dst) requires target::testsShapesInTheEntry {
    return chosen(count, src, dst);
  }
  static VokResult run(Size auto count, Placed auto src,
                       Placed auto dst) requires(!target::testsShapesInTheEntry) {
    return chosen(count, src, dst);
  }

 private:
  [[gnu::always_inline]] static VokResult chosen(Size auto count, Placed auto src,
                                                 Placed auto dst) {
    if (First::fits(src)) return Small::run(count, First::fix(src), dst);
    return ByShape<ShapeList<Rest...>, Small, Other>::run(count, src, dst);
  }
};

}  // namespace vokm::reductions
