// The ways in which a matrix-vector product sums a row. Each names its arithmetic, `Work`, and
// gives with `of(row, n, term)` the sum of that row's n products, still in that arithmetic.
#pragma once

#include "core/arithmetic.h"
#include "core/sums.h"

namespace vokm::products {

template <class S>
concept RowSum = Real<typename S::Work> || std::same_as<typename S::Work, X87>;

/// ((p0 + p1) + p2) + ...
template <class W>
struct FromFirst {
  using Work = W;
  static auto of(int, Size auto n, auto term) { return sumFromFirst(n, term); }
};

/// ((+0.0 + p0) + p1) + ...
template <class W>
struct FromZero {
  using Work = W;
  static auto of(int, Size auto n, auto term) { return sumFromZero(n, term); }
};

/// ((p0 + p1) + (p2 + p3)) + (p4 + p5), as far as there are terms; an odd last one comes alone.
template <class W>
struct Pairwise {
  using Work = W;
  template <int N>
  static auto of(int, Fixed<N> n, auto term) {
    const auto pair = [&](int i) { return term(2 * i) + term(2 * i + 1); };
    return addAscending(sumFromFirst(fixed<N / 2>, pair), fixed<N - N % 2>, n, term);
  }
};

/// As `FromZero<X87>`, but the sum is rounded to T after every term.
template <Real T>
struct Stored {
  using Work = X87;
  static X87 of(int, Size auto n, auto term) { return X87(sumRoundedEachTerm<T>(n, term)); }
};

/// As `FromFirst<X87>`, but rows 1 and 2 of order 5 and rows 0 to 3 of order 6 are rounded to
/// `double` before the addend joins them.
struct SomeRowsRounded {
  using Work = X87;
  static X87 of(int row, FixedSize auto n, auto term) {
    const X87 sum = sumFromFirst(n, term);
    const bool rounded = (n == 5 && (row == 1 || row == 2)) || (n == 6 && row <= 3);
    return rounded ? X87(narrow<double>(sum)) : sum;
  }
};

}  // namespace vokm::products
