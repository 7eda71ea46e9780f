// Determinants by elimination with partial pivoting, in the caller's work space.
#pragma once

#include "core/arithmetic.h"
#include "core/views.h"

namespace vokm {

/// The scalar arithmetic of determinants and reciprocals: SSE for `float`, x87 for `double`.
template <Real T>
using DeterminantWork = std::conditional_t<std::same_as<T, float>, float, X87>;

/// How the search for a pivot holds the largest magnitude so far.
enum class RunningMaximum { exact, roundedToSingle };

/// Whether the product of the pivots is rounded to the element type after each factor.
enum class RunningProduct { rounded, unrounded };

/// `order` x `order` elements followed by `order` row numbers. Rows never move: an exchange swaps
/// two numbers.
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

  explicit PivotBuffer(View<T, Gapless<sizeof(T), false>, int, int> space)
      : copy_(space), rowNumbers_{{space.address(space.rows, 0)}, {}, space.rows} {}

  /// Eliminates a copy of the m x m matrix with the elements element(r, c), m <= `order`.
  Determinant determinant(int m, T threshold, auto element) const {
    forEach(m, m, [&](int r, int c) { copy_.store(r, c, element(r, c)); });
    forEach(m, [&](int r) { rowNumbers_.store(0, r, r); });

    int sign = opaqueOne();
    Determinant d{.value = Work(sign), .regular = true, .smallestPivot = 1};
    for (int k = 0; k < m - 1; ++k) {
      if (raisePivot(k, m)) sign = -sign;
      const T pivot = at(k, k);
      if (!(abs(pivot) >= threshold)) {
        d = {Work(0), false, 0};
        break;
      }
      forRange(k + 1, m, [&](int i) { subtractPivotRow(i, k, m); });
      d.value = d.value * Work(pivot);
      if (Product == RunningProduct::rounded) d.value = Work(narrow<T>(d.value));
      d.smallestPivot = lesser(d.smallestPivot, abs(pivot));
    }
    const T last = at(m - 1, m - 1);
    if (!(abs(last) > threshold)) return {Work(0), false, 0};
    return {d.value * (Work(last) * Work(sign)), d.regular, lesser(d.smallestPivot, abs(last))};
  }

 private:
  int row(int position) const { return rowNumbers_.load(0, position); }
  T at(int position, int c) const { return copy_.load(row(position), c); }

  /// Brings the largest element of column k, the first among equals, to position k. Tells whether
  /// that took an exchange.
  bool raisePivot(int k, int m) const {
    int best = k;
    Work maximum = held(abs(Work(at(k, k))));
    forRange(k + 1, m, [&](int i) {
      if (const Work magnitude = abs(Work(at(i, k))); magnitude > maximum) {
        best = i;
        maximum = held(magnitude);
      }
    });
    const int pivotRow = row(best);
    rowNumbers_.store(0, best, row(k));
    rowNumbers_.store(0, k, pivotRow);
    return best != k;
  }

  /// A magnitude beyond the range of `float` stays exact, since nothing could exceed an infinity.
  static Work held(Work magnitude) {
    constexpr double roundsToInfinity = 0x1.ffffffp127;
    if constexpr (Maximum == RunningMaximum::roundedToSingle) {
      if (magnitude < Work(roundsToInfinity)) return Work(narrow<float>(magnitude));
    }
    return magnitude;
  }

  /// The multiplier stays as `Work` leaves it. Each update runs on the x87 unit, for `float` too.
  void subtractPivotRow(int position, int k, int m) const {
    const int r = row(position), pivotRow = row(k);
    const X87 multiplier(Work(copy_.load(r, k)) / Work(copy_.load(pivotRow, k)));
    forRange(k + 1, m, [&](int c) {
      const X87 updated = X87(copy_.load(r, c)) - X87(copy_.load(pivotRow, c)) * multiplier;
      copy_.store(r, c, narrow<T>(updated));
    });
  }

  static T lesser(T a, T b) { return b < a ? b : a; }

  /// A factor that the compiler cannot drop: at 24 bits of x87 precision even 1 * x rounds.
  static int opaqueOne() {
    int one = 1;
    asm("" : "+r"(one));
    return one;
  }

  View<T, Gapless<sizeof(T), false>, int, int> copy_;
  View<int, Gapless<sizeof(int), false>, Fixed<1>, int> rowNumbers_;
};

}  // namespace vokm
