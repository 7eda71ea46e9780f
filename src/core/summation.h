// Ways to sum along vectors, as policies for the kernel tables. Each names an arithmetic, `Work`,
// and an order. `Sum::of(n, factors...)` gives the unrounded sum of n terms, term j being the
// product of the elements j of the factors: one factor for a plain sum, two for a dot product.
#pragma once

#include <type_traits>

#include "core/packs.h"
#include "core/sums.h"
#include "core/views.h"

namespace vokm {

/// The function that gives term j in the arithmetic `Work`.
template <class Work>
auto termsOf(const Operand auto&... factors) {
  return [&](int j) { return (Work(factors.load(0, j)) * ...); };
}

/// The function that gives `width` terms from j on, as a pack.
template <Real T>
auto packedTermsOf(const Operand auto&... factors) {
  return [&](int j, auto width) { return (loadPack<T>(factors, 0, j, width) * ...); };
}

/// t0 + t1 + ..., so a sum of negative zeros stays negative.
template <class Work>
struct Ascending {
  static Work of(Size auto n, const Operand auto&... factors) {
    return sumFromFirst(n, termsOf<Work>(factors...));
  }
};

/// +0.0 + t0 + t1 + ...
template <class Work>
struct FromZero {
  static Work of(Size auto n, const Operand auto&... factors) {
    return sumFromZero(n, termsOf<Work>(factors...));
  }
};

/// t4 + t5 + t0 + t1 + t2 + t3: the terms beyond the first four, if there are any, come first.
template <class Work>
struct Rotated {
  static Work of(FixedSize auto n, const Operand auto&... factors) {
    const auto term = termsOf<Work>(factors...);
    const int first = n > 4 ? 4 : 0;
    return sumFromFirst(n, [&](int j) { return term((first + j) % n); });
  }
};

/// `AtN` for N terms, and `Otherwise` for any other number.
template <int N, class AtN, class Otherwise>
struct AtSize {
  template <FixedSize S>
  static auto of(S n, const Operand auto&... factors) {
    return std::conditional_t<S::value == N, AtN, Otherwise>::of(n, factors...);
  }
};

/// `Short` for the sizes 3 to 6, which `withOrder` has fixed, and `Other` for the rest.
template <class Short, class Other>
struct ShortOrOther {
  template <Size S>
  static auto of(S n, const Operand auto&... factors) {
    return std::conditional_t<FixedSize<S>, Short, Other>::of(n, factors...);
  }
};

}  // namespace vokm
