// Partial pivoting, for LUDecomp, Det and Invert. Rows never move: a list of row numbers says which
// row has each *position*, and an exchange swaps two numbers.
#pragma once

#include <functional>

#include "core/packs.h"
#include "core/searches.h"
#include "core/views.h"

namespace vokm {

/// A matrix whose rows are addressed by position.
template <Placed M, Placed RowIndex>
struct Pivoted {
  using Element = ElementOf<M>;
  using Position = int;

  M matrix;
  RowIndex rowIndex;
  decltype(M::rows) rows = matrix.rows, cols = matrix.cols;

  int rowAt(int i) const { return rowIndex.load(0, i); }
  Element load(int i, int j) const { return matrix.load(rowAt(i), j); }
  /// Element j of position i, whose row number the caller has read as `row`.
  void store(int /*i*/, int row, int j, Element x) const { matrix.store(row, j, x); }

  /// Gives each row its own number as its position.
  void reset() const {
    forEach(rows, [&](int i) { rowIndex.store(0, i, i); });
  }

  void exchange(int i, int other) const {
    const int row = rowAt(i);
    rowIndex.store(0, i, rowAt(other));
    rowIndex.store(0, other, row);
  }
};

template <Placed M, Placed RowIndex>
Pivoted<M, RowIndex> pivoted(M matrix, RowIndex rowIndex) {
  return {matrix, rowIndex};
}

/// The position from k on with the greatest magnitude(element) in column k, as `firstGreatest`
/// finds it: in each lane if the elements are packs, a tie keeps the earlier position, and a NaN is
/// chosen only if it stands at k.
template <Matrix A, class Kept = std::identity>
auto pivotPosition(const A& a, Size auto k, auto magnitude, Kept kept = {}) {
  const auto key = [&](int i) { return magnitude(a.load(i, k)); };
  return firstGreatest<typename A::Position>(k, a.rows, key, kept);
}

}  // namespace vokm
