// The reduction of a symmetric matrix to tridiagonal form, one column after another.
#pragma once

#include <optional>

#include "core/arithmetic.h"
#include "core/searches.h"
#include "core/summation.h"
#include "eigen/overflow.h"
#include "eigen/reflector.h"
#include "eigen/variant.h"

namespace vokm::eigen {

/// What a reflector has besides the elements of its column: its first element, and h = 2 / tau.
template <Real T>
struct ReflectorHead {
  T lead, h;
};

/// The part of column k below the diagonal.
template <Real T>
struct Subcolumn {
  T alpha;    // its first element
  T squares;  // the sum of its squares, ascending
  T norm = sqrt(squares);

  /// A NaN skips wherever a test is made.
  bool isSkipped(Skips skips) const {
    return (skips == Skips::reducedOrSmall && !(squares > epsilon<T>)) ||
           (skips != Skips::none && !(abs(norm - alpha) > epsilon<T>));
  }

  /// Takes an alpha of at most epsilon as zero, which is accurate as long as h exceeds epsilon.
  ReflectorHead<T> usualHead() const {
    if (alpha > epsilon<T>) return {alpha + norm, (squares + norm * alpha) * 2};
    if (alpha < -epsilon<T>) return {alpha - norm, (squares - norm * alpha) * 2};
    return {norm, squares + squares};
  }

  /// Accurate however small the elements are.
  ReflectorHead<T> carefulHead() const {
    return {alpha < 0 ? alpha - norm : alpha + norm, (squares + norm * abs(alpha)) * 2};
  }
};

/// Whether column k has an element below the subdiagonal that is more than rounding noise: above
/// 32 epsilon times the greater of 1 and every magnitude in a. A NaN in a makes this false.
template <Placed A>
bool hasSignificantTail(A a, int k) {
  using T = ElementOf<A>;
  constexpr T noise = 32 * epsilon<T>;
  const T largest = largestMagnitude(k + 2, a.rows, [&](int i) { return a.load(i, k); });
  if (largest <= noise) return false;
  bool significant = true;
  forEach(a.rows, a.cols,
          [&](int r, int c) { significant &= largest > noise * abs(a.load(r, c)); });
  return significant;
}

/// The head of the reflector of column k, or none if the column is to stay. Its elements below the
/// subdiagonal then count as zero. The tests that let it stay compare squares with epsilon, and
/// pass elements as large as its root, so a significant element overrules them.
template <Placed A, class T = ElementOf<A>>
std::optional<ReflectorHead<T>> headOfColumn(Skips skips, A a, int k) {
  const auto square = [&](int i) { return a.load(i, k) * a.load(i, k); };
  const Subcolumn<T> column{a.load(k + 1, k), addAscending(T{0}, k + 1, a.rows, square)};
  const ReflectorHead<T> usual = column.usualHead();
  if (!column.isSkipped(skips) && usual.h > epsilon<T>) return usual;
  if (hasSignificantTail(a, k)) return column.carefulHead();
  return std::nullopt;
}

/// Leaves the tridiagonal matrix in the diagonal and the subdiagonal of a, and multiplies the
/// vectors by every reflector. u is work space, of which element 0 is not touched. False if an h
/// overflows, whose tau of 0 would leave its column as it is. Any other overflow leaves an element
/// of the diagonal infinite or NaN, which it stays, and on which the sweeps fail.
template <Placed U, class V>
bool tridiagonalize(Variant variant, Placed auto a, V vectors, U u,
                    const OverflowTest& overflowed) {
  for (int k = 0; k + 2 < a.rows; ++k) {
    const auto head = headOfColumn(variant.skips, a, k);
    if (!head) continue;
    if (overflowed(head->h)) return false;
    u.store(0, k + 1, head->lead);
    forRange(k + 2, a.rows, [&](int i) { u.store(0, i, a.load(i, k)); });
    const Reflector<U> p{u, k + 1, 2 / head->h};
    reflectBothSides(a, p);
    if constexpr (Placed<V>) accumulate(variant, vectors, p);
  }
  return true;
}

}  // namespace vokm::eigen
