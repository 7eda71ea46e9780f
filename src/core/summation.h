// The orders of summation that several families share, as functions and as policies for the kernel
// tables. `term(k)` gives term k in the arithmetic of the sum: `float`, `double`, `X87` or a pack.
// A policy names an arithmetic, `Work`, and an order. `Sum::of(n, factors...)` gives the unrounded
// sum of n terms, term j being the product of the elements j of the factors: one factor for a plain
// sum, two for a dot product.
#pragma once

#include <vokm.h>

#include <type_traits>

#include "core/orders.h"
#include "core/packs.h"
#include "core/sizes.h"
#include "core/views.h"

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

/// The vector whose element j is element(j).
template <class F>
struct Computed {
  using Element = std::invoke_result_t<F, int>;

  F element;

  Element load(int, int j) const { return element(j); }
};

/// A pack is in its arithmetic already; each of its lanes belongs to a sum of its own.
template <Arithmetic Work>
auto widened(auto x) {
  if constexpr (Packed<decltype(x)>) {
    return x;
  } else {
    return Work(x);
  }
}

/// The function that gives term j in the arithmetic `Work`.
template <Arithmetic Work>
auto termsOf(const Operand auto&... factors) {
  return [&](int j) { return (widened<Work>(factors.load(0, j)) * ...); };
}

/// t0 + t1 + ..., so a sum of negative zeros stays negative.
template <Arithmetic W>
struct Ascending {
  using Work = W;
  static auto of(Size auto n, const Operand auto&... factors) {
    return sumFromFirst(n, termsOf<Work>(factors...));
  }
};

/// +0.0 + t0 + t1 + ...
template <Arithmetic W>
struct FromZero {
  using Work = W;
  static auto of(Size auto n, const Operand auto&... factors) {
    return sumFromZero(n, termsOf<Work>(factors...));
  }
};

/// As `FromZero<X87>`, but as if the sum lived in memory: each term is added unrounded, and the sum
/// is rounded to T after every one.
template <Real T>
struct Stored {
  using Work = X87;
  static X87 of(Size auto n, const Operand auto&... factors) {
    T sum = 0;
    forEach(n, [&](int j) { sum = narrow<T>(X87(sum) + termsOf<X87>(factors...)(j)); });
    return X87(sum);
  }
};

/// `Ascending<double>`, standing in for `Ascending<X87>` over products of `float`. The products are
/// exact in both, so the sums agree whenever `sseMatchesX87` holds.
struct AscendingInDouble : Ascending<double> {
  using OnX87 = Ascending<X87>;
};

/// What an array call of one object does in `WithSumForControls`.
enum class OneInArray {
  onX87,  ///< takes the sum on the x87 unit without asking, as a call of one object does
  asks,   ///< asks, as for any other count
};

/// The walk `Walk<Sum>`, or `Walk<Sum::OnX87>` where `Sum` stands in for that sum on the x87 unit
/// and the thread's controls would not give it the bits of that unit. It asks once a call, but for
/// a call of one object: where the count is fixed, that takes the sum on the x87 unit without
/// asking, as reading the controls costs it more than the SSE sum saves, and so does an array call
/// of one object, unless `One` says that it asks.
template <template <class> class Walk, class Sum, OneInArray One = OneInArray::onX87>
struct WithSumForControls {
  VokResult operator()(Size auto count, const Operand auto&... operands) const {
    if constexpr (requires { typename Sum::OnX87; }) {
      if constexpr (FixedSize<decltype(count)>) {
        return Walk<typename Sum::OnX87>{}(count, operands...);
      }
      if ((One == OneInArray::onX87 && count == 1) || !sseMatchesX87()) {
        return Walk<typename Sum::OnX87>{}(count, operands...);
      }
    }
    return Walk<Sum>{}(count, operands...);
  }
};

/// ((t0 + t1) + (t2 + t3)) + (t4 + t5) + ...; a last term without a partner comes alone.
template <Arithmetic W>
struct Pairwise {
  using Work = W;
  static auto of(Size auto n, const Operand auto&... factors) {
    const auto term = termsOf<Work>(factors...);
    if (n == 1) return term(0);
    const auto pair = [&](int i) { return term(2 * i) + term(2 * i + 1); };
    const auto sum = sumFromFirst(n / fixed<2>, pair);
    return n % 2 == 0 ? sum : sum + term(n - 1);
  }
};

/// t4 + t5 + t0 + t1 + t2 + t3: the terms beyond the first four, if there are any, come first.
template <Arithmetic W>
struct Rotated {
  using Work = W;
  static auto of(FixedSize auto n, const Operand auto&... factors) {
    const auto term = termsOf<Work>(factors...);
    const int first = n > 4 ? 4 : 0;
    return sumFromFirst(n, [&](int j) { return term((first + j) % n); });
  }
};

}  // namespace vokm
