// The trace of a square matrix. Nothing off the diagonal is read, not even an element pointer.
#pragma once

#include "core/objects.h"
#include "core/summation.h"

namespace vokm::reductions {

/// The diagonal of a matrix, as a vector.
template <Matrix M>
struct DiagonalOf {
  using Element = ElementOf<M>;

  M matrix;

  Element load(int, int i) const { return matrix.load(i, i); }
};

/// dst = the sum of the diagonal, rounded to the element type when stored.
template <class Sum>
struct TraceOf {
  template <Placed M>
  void operator()(M m, Placed auto dst) const {
    dst.store(0, 0, narrow<ElementOf<M>>(Sum::of(m.rows, DiagonalOf<M>{m})));
  }
};

}  // namespace vokm::reductions
