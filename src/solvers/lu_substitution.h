// LUBackSubst: x from L * y = P * b and U * x = y. Nothing is tested, so a zero on the diagonal
// passes through as infinities or NaN.
#pragma once

#include <vokm.h>

#include "core/arithmetic.h"
#include "core/groups.h"
#include "core/objects.h"
#include "core/pivoting.h"
#include "core/summation.h"
#include "core/views.h"

namespace vokm::solvers {

/// How the diagonal of U enters at the orders 3 to 6. A reciprocal is rounded to the element type.
enum class Diagonal { divisor, reciprocal };

/// A value that is rounded to the element type before its last use.
enum class EarlyRounding {
  none,
  order6Y1,  // y[1] at order 6, once the forward pass is over
  backSums,  // each backward sum of the loops, after its pairs of terms and after an odd last one
};

/// 32f rounds every operation to single; 64f works on the x87 unit.
template <Matrix V>
using SolveWork = std::conditional_t<std::same_as<ElementOf<V>, float>, float, X87>;

/// The factor by position, with the diagonal in the form in which it is used.
template <Diagonal Form, Unrolled Factor>
struct WithDiagonal : Factor {
  ElementOf<Factor> load(int i, int j) const {
    using Work = SolveWork<Factor>;
    const auto x = Factor::load(i, j);
    if (i != j || Form == Diagonal::divisor) return x;
    return narrow<ElementOf<Factor>>(Work(1) / Work(x));
  }
};

/// The orders 3 to 6 subtract the terms one at a time: forward those of y[1], y[2], ... and that of
/// y[0] last, backward by descending column. Later rows use y and x unrounded. v receives y, and
/// then x; source(i) is element i of P b, read as its row begins, element(i, j) the factor by
/// position, its diagonal in the form `Form`, and rounded(y) rounds a value to the element type.
template <Diagonal Form, EarlyRounding Early, class Work, int N>
void solveUnrolled(Work (&v)[N], auto source, auto element, auto rounded) {
  constexpr Fixed<N> n{};
  const auto subtractTerm = [&](int i, int j) { v[i] = v[i] - element(i, j) * v[j]; };
  forEach(n, [&](auto i) {
    v[i] = source(i);
    forRange(fixed<1>, i, [&](int j) { subtractTerm(i, j); });
    if (i > 0) subtractTerm(i, 0);
  });
  if (Early == EarlyRounding::order6Y1 && n == 6) v[1] = rounded(v[1]);
  forEach(n, [&](auto known) {
    const int i = n - 1 - known;
    forEach(known, [&](int j) { subtractTerm(i, n - 1 - j); });
    const Work diagonal = element(i, i);
    v[i] = Form == Diagonal::reciprocal ? v[i] * diagonal : v[i] / diagonal;
  });
}

/// Stores x at (r, c) of `to`, rounded to its element type, as `to.store(r, c, narrow<T>(x))` does.
/// The address of an x87 value is hidden from the compiler, which then cannot see a run of adjacent
/// elements: it would gather their values in pairs into SSE registers, each through a store on the
/// stack that its load waits for, rather than store each straight from the unit.
template <Placed V>
void storeNarrowed(const V& to, int r, int c, auto x) {
  using T = ElementOf<V>;
  if constexpr (std::same_as<decltype(x), X87>) {
    byte* address = to.address(r, c);
    asm("" : "+r"(address));
    storeAt(address, narrow<T>(x));
  } else {
    to.store(r, c, narrow<T>(x));
  }
}

/// One system, on the unit of its element type.
template <Diagonal Form, EarlyRounding Early, Unrolled X>
void substituteUnrolled(const Unrolled auto& factor, const Unrolled auto& rowIndex, Unrolled auto b,
                        X x) {
  using T = ElementOf<X>;
  using Work = SolveWork<X>;
  constexpr auto n = decltype(x.cols){};
  Work v[n];  // y, and then x
  solveUnrolled<Form, Early>(
      v, [&](int i) { return Work(b.load(0, rowIndex.load(0, i))); },
      [&](int i, int j) { return Work(factor.load(i, j)); },
      [](Work y) { return Work(narrow<T>(y)); });
  forEach(n, [&](int i) { storeNarrowed(x, 0, i, v[i]); });
}

/// Systems k and k + 1 side by side, each from its own factor and row numbers, in `double`: where
/// SSE stands in for the x87 unit (`X87Gate`), the unrolled substitution of a divisor diagonal in
/// packs, which needs no early rounding. Each element of a pack is read from its own address
/// straight into an SSE register, and nothing is written.
template <EarlyRounding Early, Unrolled M>
auto substitutePair(int k, M matrix, Unrolled auto rowIndex, Unrolled auto b) {
  constexpr auto n = decltype(matrix.rows){};
  const auto pair = [](const byte* first, const byte* second) {
    return DoublePack(
        _mm_castsi128_pd(_mm_unpacklo_epi64(loadWord<8>(first), loadWord<8>(second))));
  };
  const auto factor = [&](int lane) { return pivoted(matrix[k + lane], rowIndex[k + lane]); };
  const auto first = factor(0), second = factor(1);
  Local<DoublePack, 1, n> v;
  solveUnrolled<Diagonal::divisor, Early>(
      v.elements[0],
      [&](int i) {
        return pair(b[k].address(0, first.rowAt(i)), b[k + 1].address(0, second.rowAt(i)));
      },
      [&](int i, int j) {
        return pair(first.matrix.address(first.rowAt(i), j),
                    second.matrix.address(second.rowAt(i), j));
      },
      [](DoublePack y) { return y; });
  return v;
}

/// Loops add up the terms of a row, ascending from +0.0, and subtract the sum. y lives in `x`, so
/// later rows use both rounded. The last unknown is an SSE quotient in either element type.
template <EarlyRounding Early, Placed X>
void substituteLooped(const Matrix auto& factor, Placed auto b, X x) {
  using T = ElementOf<X>;
  using Work = SolveWork<X>;
  const int n = x.cols;
  const auto addTerms = [&](Work sum, int i, int from, int to) {
    return addAscending(sum, from, to,
                        [&](int j) { return Work(factor.load(i, j)) * Work(x.load(0, j)); });
  };
  const auto backSum = [&](int i) {
    if (Early != EarlyRounding::backSums) return addTerms(Work(0), i, i + 1, n);
    const int unpaired = n - (n - 1 - i) % 2;
    const T pairs = narrow<T>(addTerms(Work(0), i, i + 1, unpaired));
    return Work(narrow<T>(addTerms(Work(pairs), i, unpaired, n)));
  };

  x.store(0, 0, b.load(0, factor.rowAt(0)));
  for (int i = 1; i < n; ++i) {
    x.store(0, i, narrow<T>(Work(b.load(0, factor.rowAt(i))) - addTerms(Work(0), i, 0, i)));
  }
  x.store(0, n - 1, x.load(0, n - 1) / factor.load(n - 1, n - 1));
  for (int i = n - 2; i >= 0; --i) {
    x.store(0, i, narrow<T>((Work(x.load(0, i)) - backSum(i)) / Work(factor.load(i, i))));
  }
}

/// One unrolled factor for many vectors is loaded, and its reciprocals are formed, once per call.
/// `double` systems with their own factors that divide by the diagonal go behind the gate in pairs,
/// one to a lane, in the checks of `Pairs`.
template <Diagonal Form, EarlyRounding Early, GroupPlan Pairs>
struct Substitute {
  static_assert(Pairs.group == lanes<double> && !Pairs.needsApart());

  template <Placed M, Placed B>
  VokResult operator()(Size auto count, M matrix, Placed auto rowIndex, B b, Placed auto x) const {
    if constexpr (!Unrolled<M>) {
      forEach(count,
              [&](int k) { substituteLooped<Early>(pivoted(matrix[k], rowIndex[k]), b[k], x[k]); });
    } else if constexpr (B::isArray && !M::isArray) {
      const auto factor = hold(factorOf(matrix, rowIndex));
      const auto rows = hold(rowIndex);
      forEach(count, [&](int k) { substituteUnrolled<Form, Early>(factor, rows, b[k], x[k]); });
    } else {
      const auto one = [&](int k) {
        substituteUnrolled<Form, Early>(factorOf(matrix[k], rowIndex[k]), rowIndex[k], b[k], x[k]);
      };
      if constexpr (std::same_as<ElementOf<M>, double> && Form == Diagonal::divisor) {
        const auto packed = [&](int k) { return substitutePair<Early>(k, matrix, rowIndex, b); };
        const auto store = [&](int k, const auto& v) { abreast<double>(x, k).storeHeld(v); };
        forEachGroup<Pairs>(count, packed, store, one);
      } else {
        forEach(count, one);
      }
    }
    return vokOk;
  }

 private:
  template <Unrolled M, Unrolled RowIndex>
  static WithDiagonal<Form, Pivoted<M, RowIndex>> factorOf(M matrix, RowIndex rowIndex) {
    return {pivoted(matrix, rowIndex)};
  }
};

}  // namespace vokm::solvers
