// dst = a * x, and Gaxpy's dst = a * x + addend. Both are x times the transpose of a.
#pragma once

#include "core/objects.h"
#include "products/row_product.h"

namespace vokm::products {

/// `Ascending<X87>`, but rows 1 and 2 of order 5 and rows 0 to 3 of order 6 are rounded to the
/// element type before the addend joins them.
struct SomeRowsRounded : Ascending<X87> {
  static bool roundsEarly(int row, int order) {
    return (order == 5 && (row == 1 || row == 2)) || (order == 6 && row <= 3);
  }
};

/// One product; row j of `columns` is column j of the matrix. A short vector is loaded once.
template <class Sum>
struct VectorProduct {
  void operator()(const Matrix auto& columns, const Matrix auto& x, const Placed auto& dst,
                  const Placed auto&... addend) const {
    multiplyRow<Sum>(holdIfSingle(x), columns, dst, 0, addend...);
  }
};

/// The walk at the orders 3 to 6. A single vector is loaded once per call. So is a single matrix
/// that SSE applies to an array of more than one object; the x87 unit is faster with its elements
/// left in place, and so is one object, for which the copy would only be read once.
template <class Sum>
struct SquareVectorProducts {
  template <Unrolled Dst>
  VokResult operator()(Size auto count, Unrolled auto columns, Unrolled auto x, Dst dst,
                       Unrolled auto... addend) const {
    const VectorProduct<Sum> one;
    if constexpr (Real<typename Sum::Work> && Dst::isArray && !FixedSize<decltype(count)>) {
      return forEachObject(count, one, holdIfSingle(columns), holdIfSingle(x), dst, addend...);
    } else {
      return forEachObject(count, one, columns, holdIfSingle(x), dst, addend...);
    }
  }
};

/// The kernel that sums rows as `Square` does at the orders 3 to 6, and as `Other` does otherwise.
/// An array call of one object whose count stays a run-time value (`fixesACountOfOne`) asks for the
/// controls as any other does: looped so on the x87 unit, without asking, it measured slower from
/// order 4 on. With the count fixed, the x87 unit's sum without asking is the faster.
template <class Square, class Other>
struct MatVec {
  using Kernel = ByOrder<WithSumForControls<SquareVectorProducts, Square, OneInArray::asks>,
                         PerObject<VectorProduct<Other>>>;

  static VokResult run(Size auto count, Placed auto a, Placed auto x, Placed auto dst) {
    return Kernel::run(count, transposed(a), x, dst);
  }
  static VokResult run(Size auto count, Placed auto a, Placed auto x, Placed auto addend,
                       Placed auto dst) {
    return Kernel::run(count, transposed(a), x, dst, addend);
  }
};

}  // namespace vokm::products
