// Determinants by elimination with partial pivoting, in the caller's work space.
#pragma once

#include <limits>

#include "core/arithmetic.h"
#include "core/pivoting.h"
#include "core/views.h"

namespace vokm {

/// The scalar arithmetic of determinants and reciprocals: SSE for `float`, x87 for `double`.
template <Real T>
using DeterminantWork = std::conditional_t<std::same_as<T, float>, float, X87>;

/// How the search for a pivot holds the largest magnitude so far.
enum class RunningMaximum { exact, roundedToSingle };

/// Whether the product of the pivots is rounded to the element type after each factor.
enum class RunningProduct { rounded, unrounded };

/// `order` x `order` elements followed by `order` row numbers.
template <Real T, RunningMaximum Maximum, RunningProduct Product>
class PivotBuffer {
 public:
  using Work = DeterminantWork<T>;

  struct Determinant {
    /// A zero of either sign unless `regular`.
    Work value;
    /// Whether each pivot reached the threshold and the last element exceeded it. A NaN does not.
    bool regular;
    /// The least of 1 and their magnitudes.
    T smallestPivot;
  };

  /// Of m x m elements, m being a run-time size or, where the order is unrolled, a fixed one.
  template <Size M>
  using Space = View<T, Gapless<sizeof(T), false>, M, M>;

  template <Size Order>
  explicit PivotBuffer(Space<Order> space) : place_(space.place), order_(space.rows) {}

  /// Eliminates a copy of the m x m matrix whose element (r, c) lies at place(r, c), m <= `order`.
  Determinant determinant(Size auto m, T threshold, auto place) const {
    const Gapless<sizeof(int), false> rowNumbers{
        Space<int>{place_, order_, order_}.address(order_, 0)};
    const auto a = pivoted(Space<decltype(m)>{place_, m, m}, viewOf<int>(rowNumbers, fixed<1>, m));
    forEach(m, m, [&](int r, int c) { copyElement<T>(m, a.matrix.address(r, c), place(r, c)); });
    a.reset();

    int sign = opaqueOne();
    Determinant d{.value = Work(sign), .regular = true, .smallestPivot = 1};
    for (int k = 0; k < m - 1; ++k) {
      const int best = pivotPosition(
          a, k, [](T x) { return abs(Work(x)); }, held);
      a.exchange(k, best);
      if (best != k) sign = -sign;
      const T pivot = a.load(k, k);
      if (!(abs(pivot) >= threshold)) {
        d = {Work(0), false, 0};
        break;
      }
      forRange(k + 1, m, [&](int i) { subtractPivotRow(a, i, k); });
      d.value = d.value * Work(pivot);
      if (Product == RunningProduct::rounded) d.value = Work(narrow<T>(d.value));
      d.smallestPivot = lesser(d.smallestPivot, abs(pivot));
    }
    const T last = a.load(m - 1, m - 1);
    if (!(abs(last) > threshold)) return {Work(0), false, 0};
    return {d.value * (Work(last) * Work(sign)), d.regular, lesser(d.smallestPivot, abs(last))};
  }

 private:
  /// A magnitude that would round to an infinity, in whatever rounding mode, stays exact, since
  /// nothing could exceed an infinity.
  static Work held(Work magnitude) {
    if constexpr (Maximum == RunningMaximum::roundedToSingle) {
      const float rounded = narrow<float>(magnitude);
      if (rounded != std::numeric_limits<float>::infinity()) return Work(rounded);
    }
    return magnitude;
  }

  /// The multiplier stays as `Work` leaves it. Each update runs on the x87 unit, for `float` too.
  static void subtractPivotRow(const Matrix auto& a, int i, int k) {
    const int row = a.rowAt(i);
    const X87 multiplier(Work(a.load(i, k)) / Work(a.load(k, k)));
    forRange(k + 1, a.cols, [&](int c) {
      a.matrix.store(row, c, narrow<T>(X87(a.load(i, c)) - X87(a.load(k, c)) * multiplier));
    });
  }

  static T lesser(T a, T b) { return b < a ? b : a; }

  /// A factor that the compiler cannot drop: at 24 bits of x87 precision even 1 * x rounds.
  static int opaqueOne() {
    int one = 1;
    asm("" : "+r"(one));
    return one;
  }

  Gapless<sizeof(T), false> place_;
  int order_;
};

}  // namespace vokm
