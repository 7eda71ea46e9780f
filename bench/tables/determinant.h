#pragma once

#include <Eigen/LU>

#include "race.h"

namespace vokm::bench {
namespace {

struct Det {
  /// Order 2 is eliminated, through buffer, where 3 to 6 are expanded by minors.
  using OrdersOfCalls = Orders<2, 3, 4, 6>;

  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmDet_ma_32f, vokmDet_ma_64f)(x.a, x.obj, x.row, x.elem, x.n, x.buffer, x.dst,
                                                   x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmDet_m_32f, vokmDet_m_64f)(x.a, x.row, x.elem, x.n, x.buffer, x.dst);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    // At run-time sizes determinant() would allocate this decomposition for every matrix: a call
    // allocates it once, for all its matrices.
    Eigen::PartialPivLU<Eigen::Matrix<T, N, N, Eigen::RowMajor>> lu(x.n);
    for (int k = 0; k < x.count; ++k) {
      const auto a = matrix<N>(x.a, x.n, k);
      x.dst[k] = N == Eigen::Dynamic ? lu.compute(a).determinant() : a.determinant();
    }
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<Det, race>("elimination/Det_ma", "Det_m");
  return true;
}

}  // namespace
}  // namespace vokm::bench
