// The cross product of vectors of three elements.
#pragma once

#include "core/arithmetic.h"
#include "core/objects.h"

namespace vokm::vector {

/// dst = a x b. Each element is a difference of two products in `Work`, rounded when stored.
template <class Work>
struct CrossProduct {
  void operator()(Unrolled auto src1, Unrolled auto src2, Placed auto dst) const {
    const auto a = hold(src1), b = hold(src2);  // dst may lie on either
    const auto product = [&](int i, int j) { return Work(a.load(0, i)) * Work(b.load(0, j)); };
    forEach(dst.cols, [&](int c) {
      const int i = (c + 1) % 3, j = (c + 2) % 3;
      dst.store(0, c, narrow<ElementOf<decltype(dst)>>(product(i, j) - product(j, i)));
    });
  }

  /// A single source is read once, before the first object.
  static VokResult run(Size auto count, Unrolled auto src1, Unrolled auto src2, Placed auto dst) {
    return EachObjectLooped<CrossProduct>::run(count, holdIfSingle(src1), holdIfSingle(src2), dst);
  }
};

}  // namespace vokm::vector
