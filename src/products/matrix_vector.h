// dst = a * x, and Gaxpy's dst = a * x + addend.
#pragma once

#include "core/objects.h"
#include "core/packs.h"
#include "products/row_sums.h"

namespace vokm::products {

/// One product; row j of `columns` is column j of the matrix. SSE arithmetic sums several rows of
/// the matrix at once, one to a lane. Results are stored once each, in ascending order and after
/// their addends are read, so `dst` may lie on the addend.
template <RowSum Sum>
void sumRows(const Matrix auto& columns, const Matrix auto& x, const Placed auto& dst,
             const Placed auto&... addend) {
  using Work = typename Sum::Work;
  const auto result = [&](int i, auto load) {
    const auto product = [&](int j) { return load(columns, j) * Work(x.load(0, j)); };
    return (Sum::of(i, x.cols, product) + ... + load(addend, 0));
  };
  if constexpr (Real<Work>) {
    forEachPack<Work>(dst.cols, [&](int i, auto width) {
      const auto load = [&](const auto& v, int r) { return loadPack<Work>(v, r, i, width); };
      storePack(dst, 0, i, width, result(i, load));
    });
  } else {
    forEach(dst.cols, [&](int i) {
      const auto load = [&](const auto& v, int r) { return X87(v.load(r, i)); };
      dst.store(0, i, narrow<ElementOf<decltype(dst)>>(result(i, load)));
    });
  }
}

/// Every product of a call at one of the orders 3 to 6. Each vector is loaded once. So is a single
/// matrix that SSE applies to an array; the x87 unit is faster with its elements left in place.
template <RowSum Sum, Unrolled Dst>
VokResult squareProducts(Size auto count, Unrolled auto columns, Unrolled auto x, Dst dst,
                         Unrolled auto... addend) {
  if constexpr (std::same_as<Sum, FromFirst<X87>> && std::same_as<ElementOf<Dst>, float>) {
    if (sseMatchesX87()) {  // The same bits, two rows at a time.
      return squareProducts<FromFirst<double>>(count, columns, x, dst, addend...);
    }
  }
  const auto one = [](const auto& matrix, const auto& vector, const auto&... others) {
    sumRows<Sum>(matrix, hold(vector), others...);
  };
  if constexpr (Real<typename Sum::Work> && Dst::isArray) {
    return forEachObject(count, one, holdIfSingle(columns), holdIfSingle(x), dst, addend...);
  } else {
    return forEachObject(count, one, columns, holdIfSingle(x), dst, addend...);
  }
}

/// The kernel that sums rows as `Square` does at the orders 3 to 6, and as `Other` does otherwise.
template <RowSum Square, RowSum Other>
struct MatVec {
  static VokResult run(Size auto count, Placed auto a, Placed auto x, Placed auto dst) {
    return withOrder(byShape, count, transposed(a), x, dst);
  }
  static VokResult run(Size auto count, Placed auto a, Placed auto x, Placed auto addend,
                       Placed auto dst) {
    return withOrder(byShape, count, transposed(a), x, dst, addend);
  }

 private:
  static constexpr auto byShape = [](Size auto count, Placed auto... operands) {
    if constexpr ((Unrolled<decltype(operands)> && ...)) {
      return squareProducts<Square>(count, operands...);
    } else {
      const auto one = [](const auto&... objects) { sumRows<Other>(objects...); };
      return forEachObject(count, one, operands...);
    }
  };
};

}  // namespace vokm::products
