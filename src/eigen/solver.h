// The eigenvalues of a symmetric matrix and, if wanted, its eigenvectors.
#pragma once

#include <vokm.h>

#include "core/movement.h"
#include "core/objects.h"
#include "eigen/order_two.h"
#include "eigen/overflow.h"
#include "eigen/reduction.h"
#include "eigen/sweeps.h"
#include "eigen/variant.h"

namespace vokm::eigen {

void exchangeColumns(Placed auto m, int i, int j) {
  forEach(m.rows, [&](int r) {
    const auto x = m.load(r, i);
    m.store(r, i, m.load(r, j));
    m.store(r, j, x);
  });
}

/// A selection sort, which takes the first of equal values and never moves a NaN.
template <class V>
void sortDescending(V vectors, Placed auto values) {
  for (int i = 0; i + 1 < values.cols; ++i) {
    int greatest = i;
    forRange(i + 1, values.cols, [&](int j) {
      if (values.load(0, j) > values.load(0, greatest)) greatest = j;
    });
    exchangeColumns(values, i, greatest);
    if constexpr (Placed<V>) exchangeColumns(vectors, i, greatest);
  }
}

/// Orders from 3 on. The matrix a is overwritten, and `values` holds the reflectors before it holds
/// the result. A matrix is singular if the product of its eigenvalues is at most epsilon, or a NaN.
/// An overflow in the reduction or the sweeps fails as sweeps that run out do, before value 0 is
/// written.
template <Placed A, class V, class T = ElementOf<A>>
VokResult solveByIteration(Variant variant, A a, V vectors, Placed auto values,
                           const OverflowTest& overflowed) {
  if constexpr (Placed<V>) WriteIdentity{}(vectors);
  if (!tridiagonalize(variant, a, vectors, values, overflowed)) return vokErrNoConvergence;

  T product = 1;
  const auto record = [&](int i) {
    values.store(0, i, a.load(i, i));
    product = product * a.load(i, i);
  };
  const Tridiagonal<A> t{a, directionFor(variant, a)};
  // QL records nothing until all have settled, so that a failure never writes value 0.
  const bool asSettled =
      t.direction == Direction::qr && variant.valueOrder == ValueOrder::asSettled;
  for (int l = 0; l < a.rows; ++l) {
    if (!settle(variant, t, vectors, l, overflowed)) return vokErrNoConvergence;
    if (asSettled) record(t.index(l));
  }
  if (!asSettled) forEach(a.rows, record);

  const bool singular = !(abs(product) > epsilon<T>);
  if (!singular || variant.ifSingular == IfSingular::sorted) sortDescending(vectors, values);
  return singular ? vokErrSingular : vokOk;
}

/// Solves the copy of a matrix in the buffer. It is one function for all descriptions of the
/// source.
struct SolveCopy {
  VokResult operator()(Variant variant, Placed auto a, auto vectors, Placed auto values,
                       const OverflowTest& overflowed) const {
    return a.rows == 2 ? solveOrderTwo(a, vectors, values)
                       : solveByIteration(variant, a, vectors, values, overflowed);
  }
};

/// One object. Order 1 moves its element as bits, never fails and leaves the buffer alone.
template <Variant variant>
struct Solve {
  template <class V>
  VokResult operator()(Placed auto src, Placed auto buffer, V vectors, Placed auto values) const {
    if (src.rows == 1) {
      Move{}(src, values);
      if constexpr (Placed<V>) WriteIdentity{}(vectors);
      return vokOk;
    }
    Move{}(src, buffer);
    return flattened(SolveCopy{}, variant, buffer, vectors, values, OverflowTest(src));
  }

  VokResult operator()(Placed auto src, Placed auto buffer, Placed auto values) const {
    return (*this)(src, buffer, NoVectors{}, values);
  }
};

template <Variant variant>
using Solver = EachObjectLooped<Solve<variant>>;

}  // namespace vokm::eigen
