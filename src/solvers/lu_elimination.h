// Gaussian elimination with partial pivoting: the one algorithm behind every form of LUDecomp.
//
// The factor of A, with P * A = L * U, is a `Pivoted` matrix: the row at position k holds row k of
// L to the left of column k, and row k of U from there on. The unit diagonal of L is not stored.
#pragma once

#include "core/pivoting.h"
#include "solvers/lu_arithmetic.h"

namespace vokm::solvers {

/// A square matrix whose `load` addresses rows by position. It knows which row of `matrix` has each
/// position, and can exchange two positions.
template <class A>
concept Pivotable = Matrix<A> && requires(A a, typename A::Position other) {
  a.matrix.load(a.rowAt(0), 0);
  a.exchange(fixed<0>, other);
};

/// Where an update a - u * l is computed. On the x87 unit only the store rounds to the element
/// type; on the SSE unit the product does too.
enum class Unit { x87, sse };

/// The unit that updates position i, column j in step k. Loops and 64f use the x87 unit. The orders
/// 3 to 6 of 32f leave it after the early steps, but for the last two updates of step n - 4.
/// Step 0 of order 6 is the kernel's choice.
template <Unit Order6FirstStep, Pivotable A>
Unit unitOfUpdate(const A& a, int k, int i, int j) {
  if (!Unrolled<A>) return Unit::x87;
  const int n = a.rows;
  if (n == 6 && k == 0) return Order6FirstStep;
  if (std::same_as<LaneOf<ElementOf<A>>, double>) return Unit::x87;
  const bool earlyStep = k == 0 || k < n - 4;
  const bool lastTwoOfStep = k == n - 4 && i == n - 1 && j >= n - 2;
  return earlyStep || lastTwoOfStep ? Unit::x87 : Unit::sse;
}

/// The function that turns an element below the pivot of step k into its multiplier: in single
/// precision for 32f, on the x87 unit for 64f. Loops divide. The orders 3 to 6 multiply by the
/// reciprocal, except in the last step of 64f.
template <Pivotable A>
auto multiplierOfStep(const A& a, int k) {
  using E = ElementOf<A>;
  constexpr bool isSingle = std::same_as<LaneOf<E>, float>;
  using Work = std::conditional_t<isSingle, E, Wide<E>>;
  const bool divides = !Unrolled<A> || (!isSingle && k == a.rows - 2);
  const Work pivot(a.load(k, k));
  const Work reciprocal = divides ? Work{} : number<Work>(1) / pivot;
  return [=](E x) { return E(divides ? Work(x) / pivot : Work(x) * reciprocal); };
}

/// Subtracts a multiple of the pivot row from each row below it, and leaves the multiplier in
/// column k. The updates use the multiplier as it is stored.
template <Unit Order6FirstStep, Pivotable A>
void eliminateColumn(A& a, Size auto k) {
  using E = ElementOf<A>;
  const auto multiplier = multiplierOfStep(a, k);
  const int pivotRow = a.rowAt(k);
  forRange(k + fixed<1>, a.rows, [&](int i) {
    const int row = a.rowAt(i);
    const E l = multiplier(a.matrix.load(row, k));
    a.matrix.store(row, k, l);
    forRange(k + fixed<1>, a.cols, [&](int j) {
      const E x = a.matrix.load(row, j), u = a.matrix.load(pivotRow, j);
      const bool onX87 = unitOfUpdate<Order6FirstStep>(a, k, i, j) == Unit::x87;
      a.matrix.store(row, j, onX87 ? E(Wide<E>(x) - Wide<E>(u) * Wide<E>(l)) : x - u * l);
    });
  });
}

/// The position of the pivot of step k, which matrices side by side find lane by lane themselves.
template <Pivotable A>
auto pivotOf(const A& a, Size auto k) {
  if constexpr (requires { a.pivot(k); }) {
    return a.pivot(k);
  } else {
    return pivotPosition(a, k, [](auto x) { return magnitude(x); });
  }
}

/// Turns `a` into its factor, and returns how many rows are finished: all, unless a pivot is a NaN
/// or below epsilon in magnitude (epsilon itself will do). Of the step that fails only the exchange
/// is made.
template <Unit Order6FirstStep>
int eliminate(Pivotable auto& a) {
  int finished = 0;
  forEach(a.rows, [&](auto k) {
    if (finished < k) return;
    a.exchange(k, pivotOf(a, k));
    if (!reachesEpsilon(a.load(k, k))) return;
    eliminateColumn<Order6FirstStep>(a, k);
    ++finished;
  });
  return finished;
}

}  // namespace vokm::solvers
