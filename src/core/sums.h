// The orders of summation that several families share. `term(k)` gives term k in the arithmetic
// of the sum: `float`, `double`, `X87` or a pack.
#pragma once

#include "core/sizes.h"

namespace vokm {

/// (((sum + t[from]) + t[from + 1]) + ...) + t[to - 1].
auto addAscending(auto sum, Size auto from, Size auto to, auto term) {
  forRange(from, to, [&](auto k) { sum = sum + term(k); });
  return sum;
}

/// Terms ascend from the first one, so a sum of negative zeros stays negative.
auto sumFromFirst(Size auto n, auto term) {
  return addAscending(term(fixed<0>), fixed<1>, n, term);
}

/// Terms ascend from +0.0, so a sum of negative zeros is positive when rounding to nearest.
auto sumFromZero(Size auto n, auto term) {
  return addAscending(decltype(term(fixed<0>)){}, fixed<0>, n, term);
}

}  // namespace vokm
