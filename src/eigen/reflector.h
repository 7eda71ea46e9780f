// The Householder reflection I - tau * u * u^T, and the ways of applying it.
#pragma once

#include "core/packs.h"
#include "core/runs.h"
#include "core/summation.h"
#include "eigen/variant.h"

namespace vokm::eigen {

/// The reflection acts on the indices from `first` on; the elements of u before it are not used.
template <Placed Vector>
struct Reflector {
  Vector u;
  int first;
  ElementOf<Vector> tau;

  int length() const { return u.cols - first; }
};

/// The aligned span of a sum along row r of m, from column `first` on.
template <Placed M>
AlignedSpan spanOfRow(M m, int r, int first) {
  return alignedSpan<ElementOf<M>>(m.address(r, first), m.cols - first);
}

/// Row r -= ((row r . u) * tau) * u. The dot product is summed in `span`, and the update is
/// formed in Work, so that `double` rounds a `float` element only when it is stored.
template <Real Work, Placed M, class U>
void reflectRow(M m, int r, Reflector<U> p, AlignedSpan span) {
  using T = ElementOf<M>;
  const T dot = addInSpan(T{0}, span, p.length(), [&](int j, auto width) {
    return loadPack<T>(m, r, p.first + j, width) * loadPack<T>(p.u, 0, p.first + j, width);
  });
  const Work t = Work(dot * p.tau);
  forEachPack<Work>(p.length(), [&](int j, auto width) {
    const int c = p.first + j;
    storePack(m, r, c, width,
              loadPack<Work>(m, r, c, width) - loadPack<Work>(p.u, 0, c, width) * t);
  });
}

/// a = p * a * p, in the rows and columns from `first` - 1 on. The columns go first, with ascending
/// sums and updates rounded once; then the rows, with sums in the span of u.
template <Placed A, class U>
void reflectBothSides(A a, Reflector<U> p) {
  const AlignedSpan span = spanOfRow(p.u, 0, p.first);
  forRange(p.first - 1, a.cols,
           [&](int c) { reflectRow<double>(transposed(a), c, p, AlignedSpan{}); });
  forRange(p.first - 1, a.rows, [&](int r) { reflectRow<ElementOf<A>>(a, r, p, span); });
}

/// Writes the reflection over an identity matrix. The result is exactly symmetric.
template <class U>
void writeReflection(Placed auto v, Reflector<U> p) {
  forRange(p.first, v.rows, [&](int i) {
    const auto ui = p.u.load(0, i);
    v.store(i, i, 1 - (p.tau * ui) * ui);
    forRange(i + 1, v.cols, [&](int j) {
      const auto element = (ui * -p.tau) * p.u.load(0, j);
      v.store(i, j, element);
      v.store(j, i, element);
    });
  });
}

/// v = v * p. No reflector of the reduction changes row 0, which stays the first unit vector.
template <Placed V, class U>
void accumulate(Variant variant, V v, Reflector<U> p) {
  if (p.first == 1 && variant.firstReflector == FirstReflector::written) {
    writeReflection(v, p);
  } else if (variant.accumulation == Accumulation::packed) {
    forRange(1, v.rows,
             [&](int r) { reflectRow<ElementOf<V>>(v, r, p, spanOfRow(v, r, p.first)); });
  } else {
    forRange(1, v.rows, [&](int r) { reflectRow<double>(v, r, p, AlignedSpan{}); });
  }
}

}  // namespace vokm::eigen
