// Products of matrices: straight-line code for small squares, and loops for every other shape.
#pragma once

#include "core/objects.h"
#include "products/matrix_product_squares.h"
#include "products/row_product.h"

namespace vokm::products {

/// dst = a * b at any shape. Rows are stored while the factors are still being read.
template <class Sum>
struct RowByRow {
  void operator()(Placed auto a, Placed auto b, Placed auto dst) const {
    forEach(dst.rows, [&](int i) {
      multiplyRow<Sum>(Computed{[&](int k) { return a.load(i, k); }}, b, dst, i);
    });
  }
};

/// The same sums in another order, which shows only where elements of `dst` coincide.
template <class Sum>
struct ColumnByColumn {
  void operator()(Placed auto a, Placed auto b, Placed auto dst) const {
    RowByRow<Sum>{}(transposed(b), transposed(a), transposed(dst));
  }
};

/// dst[k] = a[k] * b[k], by `Square` where all four sizes are one order from 3 to 6 and by sums of
/// the kind `Sum` at every other shape. Objects ascend, so where two destinations overlap the later
/// one wins.
template <class Square, class Sum, template <class> class Loop = RowByRow>
using Product = ByOrder<SquareProducts<ScheduledAtOrder4<Square>>, PerObject<Loop<Sum>>>;

}  // namespace vokm::products
