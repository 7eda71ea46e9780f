// The LU factor of a matrix A, with P * A = L * U: a matrix and its `rowIndex`.
//
// Rows never move. Row rowIndex[k] of the matrix holds row k of L to the left of column k, and row
// k of U from there on; the unit diagonal of L is not stored. k is called that row's position.
#pragma once

#include "core/views.h"

namespace vokm::solvers {

/// A matrix whose rows are addressed by position, so that L and U appear as triangles.
template <Placed M, Placed RowIndex>
struct Pivoted {
  using Element = ElementOf<M>;
  using Position = int;

  M matrix;
  RowIndex rowIndex;
  decltype(M::rows) rows = matrix.rows, cols = matrix.cols;

  int rowAt(int i) const { return rowIndex.load(0, i); }
  Element load(int i, int j) const { return matrix.load(rowAt(i), j); }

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

}  // namespace vokm::solvers
