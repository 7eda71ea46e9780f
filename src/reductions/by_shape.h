// The choice of a kernel by the shape of its matrices, for shapes that `withOrder` does not know.
#pragma once

#include <vokm.h>

#include "core/elementwise.h"
#include "core/views.h"

namespace vokm::reductions {

template <int N>
struct Square {
  static bool fits(const Placed auto& m) { return m.rows == N && m.cols == N; }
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
/// other.
template <class Shapes, class Small, class Other>
struct ByShape : Other {};

template <class First, class... Rest, class Small, class Other>
struct ByShape<ShapeList<First, Rest...>, Small, Other> {
  static VokResult run(Size auto count, Placed auto src, Placed auto dst) {
    if (First::fits(src)) return Small::run(count, First::fix(src), dst);
    return ByShape<ShapeList<Rest...>, Small, Other>::run(count, src, dst);
  }
};

}  // namespace vokm::reductions
