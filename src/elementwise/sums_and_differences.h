// Add and Sub: each element is one addition or subtraction. Their kernels differ only in the unit
// that rounds it, and under the default controls the two units give the same bits.
#pragma once

#include "core/elementwise.h"

namespace vokm::elementwise {

/// The path that is `OnSse` at the orders 3 to 5, and `OnX87` at order 6.
struct OnSseBelow6 {
  static VokResult map(Size auto count, auto formula, Unrolled auto dst,
                       const Operand auto&... sources) {
    using Path = std::conditional_t<(decltype(dst.cols)::value < 6), OnSse, OnX87>;
    return Path::map(count, formula, dst, sources...);
  }
};

template <class Small, class Other>
using Add = Elementwise<Plus, Small, Other>;

template <class Small, class Other>
using Sub = Elementwise<Minus, Small, Other>;

template <class Small, class Other>
using SubFromConst = Elementwise<MinusReversed, Small, Other>;

}  // namespace vokm::elementwise
