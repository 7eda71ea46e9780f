// The inverse of any order from the determinants of all its minors, each by an elimination of its
// own. The work grows with the fifth power of the order.
#pragma once

#include <vokm.h>

#include "core/pivot_buffer.h"

namespace vokm::inverse {

/// Order 1 needs no buffer. Epsilon itself fails, and an infinity gives zero.
VokResult invertElement(Placed auto src, Placed auto dst) {
  using T = ElementOf<decltype(dst)>;
  using Work = DeterminantWork<T>;
  const T a = src.load(0, 0);
  if (!(abs(a) > epsilon<T>)) return vokErrSingular;
  dst.store(0, 0, narrow<T>(Work(1) / Work(a)));
  return vokOk;
}

/// Only the whole matrix can fail, and it does so before `dst` is written, column by column.
template <RunningMaximum Maximum>
VokResult invertByAllMinors(Placed auto src, Placed auto buffer, Placed auto dst) {
  using T = ElementOf<decltype(dst)>;
  using Work = DeterminantWork<T>;
  const auto n = src.rows;
  const PivotBuffer<T, Maximum, RunningProduct::unrounded> pivots(buffer);

  const auto whole =
      pivots.determinant(n, epsilon<T>, [&](int r, int c) { return src.address(r, c); });
  if (!whole.regular) return vokErrSingular;
  // A reciprocal that is out of range would erase or swamp every element.
  const Work reciprocal = Work(1) / whole.value;
  if (reciprocal == Work(0) || abs(reciprocal) == Work(std::numeric_limits<T>::infinity())) {
    return vokErrSingular;
  }

  // A minor that is not regular counts as zero. Its threshold shrinks with the pivots of the whole,
  // or a matrix of small elements would lose minors that matter.
  const T threshold = epsilon<T> * whole.smallestPivot;
  forEach(n, n, [&](int i, int j) {
    const auto kept = [&](int r, int c) { return src.address(r + (r >= i), c + (c >= j)); };
    const Work quotient = pivots.determinant(n - fixed<1>, threshold, kept).value * reciprocal;
    dst.store(j, i, narrow<T>(quotient * Work((i + j) % 2 == 0 ? 1 : -1)));
  });
  return vokOk;
}

}  // namespace vokm::inverse
