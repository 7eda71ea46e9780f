// The closed form for the matrix with the rows (a, b) and (b, c).
#pragma once

#include <vokm.h>

#include "core/arithmetic.h"
#include "core/views.h"
#include "eigen/overflow.h"

namespace vokm::eigen {

template <Real T>
struct UnitPair {
  T x, y;
};

/// (1, t) scaled to length 1. The scale is finished in `double`.
template <Real T>
UnitPair<T> unitOfSlope(T t) {
  const T scale = narrow<T>(1 / sqrt(double(t * t) + 1));
  return {scale, t * scale};
}

/// A unit vector at right angles to (w, twoB), found by dividing by the larger of the two.
template <Real T>
UnitPair<T> unitNormal(T w, T twoB) {
  if (abs(w) > abs(twoB)) {
    const auto [y, x] = unitOfSlope(-twoB / w);
    return {x, y};
  }
  return abs(twoB) > epsilon<T> ? unitOfSlope(-w / twoB) : UnitPair<T>{1, 0};
}

/// Writes the rotation whose first column is `first`.
template <Real T>
void writeRotation(Placed auto v, UnitPair<T> first) {
  v.store(0, 0, first.x);
  v.store(0, 1, -first.y);
  v.store(1, 0, first.y);
  v.store(1, 1, first.x);
}

/// The eigenvalue of larger magnitude comes first, or the positive one if the trace is within
/// epsilon of zero. Element (1, 0) is not used. A singular matrix gets no result, and neither does
/// one whose determinant or values overflow. Finite values need a finite root, which keeps the
/// rotation finite as well.
template <Placed M, class V, class T = ElementOf<M>>
VokResult solveOrderTwo(M m, V vectors, Placed auto values) {
  const T a = m.load(0, 0), b = m.load(0, 1), c = m.load(1, 1);
  // Only the three elements that are used tell an overflow from an infinite or NaN element, so
  // that element (1, 0) has no say in the result.
  const auto overflowed = [&](T x) {
    return !isFinite(x) && isFinite(a) && isFinite(b) && isFinite(c);
  };
  const T det = a * c - b * b;
  if (overflowed(det)) return vokErrNoConvergence;
  if (!(abs(det) > epsilon<T>)) return vokErrSingular;

  const T trace = c + a, diff = a - c, twoB = b + b, root = sqrt(diff * diff + twoB * twoB);
  const bool greaterFirst = trace >= -epsilon<T>, traceless = abs(trace) <= epsilon<T>;
  const T first = (traceless ? root : greaterFirst ? trace + root : trace - root) * T{0.5};
  const T second = traceless ? root * T{-0.5} : det / first;
  if (overflowed(first) || overflowed(second)) return vokErrNoConvergence;
  values.store(0, 0, first);
  values.store(0, 1, second);

  if constexpr (Placed<V>) {
    // (diff + root, twoB) belongs to the greater eigenvalue and (diff - root, twoB) to the lesser.
    // The one that does not cancel is taken, so its normal belongs to the other eigenvalue.
    const bool tookGreater = diff >= -epsilon<T>;
    const UnitPair<T> normal = unitNormal(tookGreater ? diff + root : diff - root, twoB);
    writeRotation(vectors, tookGreater != greaterFirst ? normal : UnitPair<T>{-normal.y, normal.x});
  }
  return vokOk;
}

}  // namespace vokm::eigen
