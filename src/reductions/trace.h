// The trace of a square matrix. Nothing off the diagonal is read, not even an element pointer.
#pragma once

#include "core/objects.h"
#include "core/summation.h"

namespace vokm::reductions {

/// dst = the sum of the diagonal, rounded to the element type when stored.
template <class Sum>
struct TraceOf {
  template <Placed M>
  void operator()(M m, Placed auto dst) const {
    const Computed diagonal{[&](int i) { return m.load(i, i); }};
    dst.store(0, 0, narrow<ElementOf<M>>(Sum::of(m.rows, diagonal)));
  }
};

}  // namespace vokm::reductions
