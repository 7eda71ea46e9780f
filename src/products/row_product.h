// A row vector times a matrix: the body of the matrix-vector products, and of the matrix products
// that are not small squares.
#pragma once

#include "core/packs.h"
#include "core/summation.h"

namespace vokm::products {

/// Row i of dst = x * m, plus the addend if there is one. SSE arithmetic sums several columns at
/// once, one to a lane, and no zero factor is skipped. Results are stored once each, in ascending
/// order and after their addends are read, so `dst` may lie on the addend.
template <class Sum>
void multiplyRow(const Operand auto& x, const Matrix auto& m, const Placed auto& dst, int i,
                 const Placed auto&... addend) {
  using Work = typename Sum::Work;
  forEachPack<Work>(dst.cols, [&](int c, auto width) {
    const Computed columns{[&](int r) { return loadPack<Work>(m, r, c, width); }};
    auto sum = Sum::of(m.rows, columns, x);
    if constexpr (requires { Sum::roundsEarly(c, m.rows); }) {
      if (Sum::roundsEarly(c, m.rows)) sum = Work(narrow<ElementOf<decltype(dst)>>(sum));
    }
    storePack(dst, i, c, width, (sum + ... + loadPack<Work>(addend, 0, c, width)));
  });
}

}  // namespace vokm::products
