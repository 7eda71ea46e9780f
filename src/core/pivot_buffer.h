// Determinants by elimination with partial pivoting, in the caller's work space.
#pragma once

#include <array>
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

/// A pivoted matrix of a fixed order in a buffer, its row numbers held in registers as well: read
/// back from the buffer after an exchange, a row number put a store and a load into the chain of
/// every later element. Where `HoldsElements`, so are the elements, by position: their rows move
/// with each exchange. Every write still goes to the buffer, as an elimination there alone would
/// make it, so the buffer ends as it would have; only those writes leave the registers, where an
/// element may have passed through the x87 unit, which would have quieted a signalling NaN.
template <class InBuffer, bool HoldsElements>
struct HeldRows {
  using Element = typename InBuffer::Element;
  using Position = int;
  static constexpr decltype(InBuffer::rows) rows{}, cols{};

  InBuffer buffer;
  std::array<int, rows.value> rowOf;
  Local<Element, rows.value, cols.value> matrix;  // by position, where held

  explicit HeldRows(const InBuffer& in) : buffer(in) {
    forEach(rows, [&](int i) {
      rowOf[i] = in.rowAt(i);
      if constexpr (HoldsElements) forEach(cols, [&](int c) { matrix.store(i, c, in.load(i, c)); });
    });
  }

  int rowAt(int i) const { return rowOf[i]; }
  Element load(int i, int j) const {
    if constexpr (HoldsElements) {
      return matrix.load(i, j);
    } else {
      return buffer.matrix.load(rowOf[i], j);
    }
  }
  void store(int i, int row, int j, Element x) {
    if constexpr (HoldsElements) matrix.store(i, j, x);
    buffer.store(i, row, j, x);
  }

  void exchange(int i, int other) {
    const int row = rowOf[i];
    forRange(i + 1, rows, [&](int r) {
      if (r != other) return;
      std::swap(rowOf[i], rowOf[r]);
      if constexpr (HoldsElements) std::swap(matrix.elements[i], matrix.elements[r]);
    });
    buffer.rowIndex.store(0, i, rowOf[i]);
    buffer.rowIndex.store(0, other, row);
  }
};

/// The matrix in the buffer itself, at a run-time order, and at a fixed one its row numbers held in
/// registers, and its elements too where `Work` is SSE. Held as `double`, elements that are the x87
/// unit's operands measured slower than those it reads from the buffer.
template <class Work, Placed M, Placed RowIndex>
auto heldIfUnrolled(const Pivoted<M, RowIndex>& a) {
  if constexpr (Unrolled<M>) {
    return HeldRows<Pivoted<M, RowIndex>, Real<Work>>(a);
  } else {
    return a;
  }
}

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
    const auto inBuffer =
        pivoted(Space<decltype(m)>{place_, m, m}, viewOf<int>(rowNumbers, fixed<1>, m));
    forEach(m, m,
            [&](int r, int c) { copyElement<T>(m, inBuffer.matrix.address(r, c), place(r, c)); });
    inBuffer.reset();
    auto a = heldIfUnrolled<Work>(inBuffer);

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
  static void subtractPivotRow(auto& a, int i, int k) {
    const int row = a.rowAt(i);
    const X87 multiplier(Work(a.load(i, k)) / Work(a.load(k, k)));
    forRange(k + 1, a.cols, [&](int c) {
      a.store(i, row, c, narrow<T>(X87(a.load(i, c)) - X87(a.load(k, c)) * multiplier));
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
