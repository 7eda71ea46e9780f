// The inverse of order 3 or 4 from cofactors that are each written out in full.
#pragma once

#include "inverse/singularity.h"

namespace vokm::inverse {

/// The sign lies in the order of the two products, so a cofactor of zeros is +0.
template <class Work>
Work cofactor(const Local<Work, 3, 3>& a, int i, int j) {
  const auto after = [&](int rows, int cols) { return a.load((i + rows) % 3, (j + cols) % 3); };
  return after(1, 1) * after(2, 2) - after(1, 2) * after(2, 1);
}

/// Six triple products. The factors from columns 0 and 1, or from 2 and 3, are multiplied first, so
/// that several cofactors share their product.
template <class Work>
Work cofactor(const Local<Work, 4, 4>& a, int i, int j) {
  const auto kept = [&](int r, int c) { return a.load(r + (r >= i), c + (c >= j)); };
  const auto term = [&](int p, int q, int r) {
    return j < 2 ? kept(p, 0) * (kept(q, 1) * kept(r, 2)) : (kept(p, 0) * kept(q, 1)) * kept(r, 2);
  };
  const Work sum =
      term(0, 1, 2) - term(0, 2, 1) - term(1, 0, 2) + term(1, 2, 0) + term(2, 0, 1) - term(2, 1, 0);
  return (i + j) % 2 == 0 ? sum : -sum;
}

/// The determinant is expanded along column 0: the even rows, plus the odd ones.
template <class Test, class Work, int N>
bool invertByCofactors(const Local<Work, N, N>& a, Local<Work, N, N>& inverse) {
  const auto adjugate = tabulate(a.rows, a.cols, [&](int r, int c) { return cofactor(a, c, r); });
  const auto term = [&](int r) { return a.load(r, 0) * adjugate.load(0, r); };
  Work odd = term(1);
  if constexpr (N == 4) odd = odd + term(3);
  return divideAdjugate<Test>(adjugate, (term(0) + term(2)) + odd, inverse);
}

}  // namespace vokm::inverse
