// The inverse of a small matrix from its LU factors with partial pivoting. Each column of the
// inverse solves A x = e_j, so the residual I - A X stays within a small multiple of the rounding
// error of ||A|| ||X||, however ill-conditioned A is: the guarantee that no closed form gives.
#pragma once

#include <array>
#include <utility>

#include "core/searches.h"
#include "core/views.h"

namespace vokm::inverse {

/// Fails only where a pivot is zero: where the whole column below it is zero too, the matrix is
/// singular in its own elements. No threshold applies: the callers have tested the matrix before.
template <int N>
bool invertByElimination(const Local<double, N, N>& a, Local<double, N, N>& inverse) {
  Local<double, N, N> lu = a;
  std::array<int, N> rowOf;
  forEach(fixed<N>, [&](int i) { rowOf[i] = i; });
  bool singular = false;
  forEach(fixed<N>, [&](int k) {
    const int best = firstGreatest(k, N, [&](int i) { return abs(lu.load(rowOf[i], k)); });
    std::swap(rowOf[k], rowOf[best]);
    const double pivot = lu.load(rowOf[k], k);
    singular = singular || pivot == 0;
    forRange(k + 1, N, [&](int i) {
      const double multiplier = pivot == 0 ? 0 : lu.load(rowOf[i], k) / pivot;
      lu.store(rowOf[i], k, multiplier);
      forRange(k + 1, N, [&](int c) {
        lu.store(rowOf[i], c, lu.load(rowOf[i], c) - multiplier * lu.load(rowOf[k], c));
      });
    });
  });
  if (singular) return false;
  forEach(fixed<N>, [&](int j) {
    std::array<double, N> x;
    forEach(fixed<N>, [&](int i) {
      double sum = rowOf[i] == j ? 1 : 0;
      forRange(0, i, [&](int k) { sum = sum - lu.load(rowOf[i], k) * x[k]; });
      x[i] = sum;
    });
    for (int i = N - 1; i >= 0; --i) {
      double sum = x[i];
      forRange(i + 1, N, [&](int k) { sum = sum - lu.load(rowOf[i], k) * x[k]; });
      x[i] = sum / lu.load(rowOf[i], i);
    }
    forEach(fixed<N>, [&](int i) { inverse.store(i, j, x[i]); });
  });
  return true;
}

}  // namespace vokm::inverse
