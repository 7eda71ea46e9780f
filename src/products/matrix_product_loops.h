// Matrix products of any shape. Each sum ascends from +0.0 and no zero factor is skipped; the three
// loops differ in where they round. They store row by row while the factors are still being read.
#pragma once

#include "core/packs.h"
#include "core/sums.h"

namespace vokm::products {

/// Every product and every partial sum is rounded to `float` by the SSE unit, up to four columns
/// at a time.
struct SumInSingle {
  void operator()(Placed auto a, Placed auto b, Placed auto dst) const {
    forEach(dst.rows, [&](int i) {
      forEachPack<float>(dst.cols, [&](int j, auto width) {
        const auto term = [&](int k) { return a.load(i, k) * loadPack<float>(b, k, j, width); };
        storePack(dst, i, j, width, sumFromZero(a.cols, term));
      });
    });
  }
};

/// The terms of element (i, j) of a * b, formed on the x87 unit.
auto x87Terms(const Matrix auto& a, const Matrix auto& b, int i, int j) {
  return [&a, &b, i, j](int k) { return X87(a.load(i, k)) * X87(b.load(k, j)); };
}

/// The sum stays on the x87 unit and is rounded to `double` once.
struct SumInRegister {
  void operator()(Placed auto a, Placed auto b, Placed auto dst) const {
    forEach(dst.rows, dst.cols, [&](int i, int j) {
      dst.store(i, j, narrow<double>(sumFromZero(a.cols, x87Terms(a, b, i, j))));
    });
  }
};

/// Each x87 product is added unrounded, and the sum is rounded to the element type after every
/// term.
struct SumAsIfStored {
  template <Placed Dst>
  void operator()(Placed auto a, Placed auto b, Dst dst) const {
    forEach(dst.rows, dst.cols, [&](int i, int j) {
      dst.store(i, j, sumRoundedEachTerm<ElementOf<Dst>>(a.cols, x87Terms(a, b, i, j)));
    });
  }
};

/// The same sums, stored column by column. It shows only where elements of `dst` coincide.
template <class Loop>
struct ByColumns {
  void operator()(Placed auto a, Placed auto b, Placed auto dst) const {
    Loop{}(transposed(b), transposed(a), transposed(dst));
  }
};

}  // namespace vokm::products
