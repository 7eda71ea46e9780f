// Implicitly shifted sweeps, which make a tridiagonal matrix diagonal. A QR sweep is the QL sweep
// of the matrix read backwards, so only the QL sweep is written.
#pragma once

#include "core/arithmetic.h"
#include "core/views.h"
#include "eigen/overflow.h"
#include "eigen/variant.h"

namespace vokm::eigen {

inline constexpr int sweepsPerEigenvalue = 30;

/// The eigenvalues settle from the end at which the diagonal is smaller in magnitude.
Direction directionFor(Variant variant, Placed auto a) {
  const auto first = abs(a.load(0, 0)), last = abs(a.load(a.rows - 1, a.rows - 1));
  return last > first ? Direction::ql : last <= first ? Direction::qr : variant.directionAtNaN;
}

/// The diagonal d and the subdiagonal e of a matrix, numbered in the order in which the eigenvalues
/// settle. e(i) couples d(i) and d(i + 1).
template <Placed A>
struct Tridiagonal {
  using T = ElementOf<A>;

  A a;
  Direction direction;

  /// The row and column of d(i) in a.
  int index(int i) const { return direction == Direction::ql ? i : a.rows - 1 - i; }
  /// The column of e(i) in a.
  int column(int i) const { return direction == Direction::ql ? i : a.rows - 2 - i; }

  T d(int i) const { return a.load(index(i), index(i)); }
  T e(int i) const { return a.load(column(i) + 1, column(i)); }
  void setD(int i, T x) const { a.store(index(i), index(i), x); }
  void setE(int i, T x) const { a.store(column(i) + 1, column(i), x); }

  /// The end of the block that starts at l: the first m whose e is at most 2 epsilon, or a NaN.
  int endOfBlock(int l) const {
    while (l < a.rows - 1 && abs(e(l)) > 2 * epsilon<T>) ++l;
    return l;
  }
};

/// d(m) less the shift, which is the eigenvalue of the 2 x 2 block at l that is nearer to d(l).
template <Placed A, class T = ElementOf<A>>
T shiftedEnd(Variant variant, Tridiagonal<A> t, int l, int m) {
  const bool ql = t.direction == Direction::ql;
  const bool wide =
      variant.wideRadius == WideRadius::always || (ql && variant.wideRadius == WideRadius::inQl);
  const T threshold = ql && variant.qlPositive == QlPositive::aboveZero ? 0 : epsilon<T>;

  const T g = (t.d(l + 1) - t.d(l)) / (2 * t.e(l));
  const T radius = wide ? narrow<T>(sqrt(double(g * g) + 1)) : sqrt(g * g + 1);
  return (t.d(m) - t.d(l)) + t.e(l) / (g > threshold ? g + radius : g - radius);
}

/// Turns columns i and j of v by the angle with the sine s and the cosine c.
template <Real T>
void rotateColumns(Placed auto v, int i, int j, T s, T c) {
  forEach(v.rows, [&](int r) {
    const T x = v.load(r, i), y = v.load(r, j);
    v.store(r, i, c * x - y * s);
    v.store(r, j, x * s + y * c);
  });
}

/// One sweep of plane rotations over the block from l to m, each applied to the vectors as well. A
/// radius of at most epsilon splits the block and ends the sweep. False if a radius overflows: its
/// sine and cosine of 0 would turn nothing, or take the vectors with them.
template <Placed A, class V, class T = ElementOf<A>>
bool sweep(Variant variant, Tridiagonal<A> t, V vectors, int l, int m,
           const OverflowTest& overflowed) {
  T g = shiftedEnd(variant, t, l, m), s = 1, c = 1, p = 0;
  for (int i = m - 1; i >= l; --i) {
    const T f = s * t.e(i), b = c * t.e(i), radius = sqrt(f * f + g * g);
    if (overflowed(radius)) return false;
    if (i < m - 1) t.setE(i + 1, radius);
    if (!(radius > epsilon<T>)) {
      t.setD(i + 1, t.d(i + 1) - p);
      // The last rotation may have turned the sign of e(i). Only the vectors depend on that sign.
      if constexpr (Placed<V>) t.setE(i, b);
      return true;
    }
    s = f / radius;
    c = g / radius;
    if constexpr (Placed<V>) rotateColumns(vectors, t.index(i), t.index(i + 1), s, c);
    g = t.d(i + 1) - p;
    const T r = (t.d(i) - g) * s + (c + c) * b;
    p = s * r;
    t.setD(i + 1, g + p);
    g = c * r - b;
  }
  t.setD(l, t.d(l) - p);
  t.setE(l, g);
  return true;
}

/// Sweeps until d(l) is an eigenvalue, which no later sweep changes. False if the sweeps run out or
/// a radius overflows, and if d(l) settles infinite or NaN, which only an overflow makes it from a
/// finite source: so no such value is ever written for one.
template <Placed A>
bool settle(Variant variant, Tridiagonal<A> t, auto vectors, int l,
            const OverflowTest& overflowed) {
  for (int sweeps = 0;; ++sweeps) {
    const int m = t.endOfBlock(l);
    if (m == l) return !overflowed(t.d(l));
    if (sweeps == sweepsPerEigenvalue) return false;
    if (!sweep(variant, t, vectors, l, m, overflowed)) return false;
  }
}

}  // namespace vokm::eigen
