#pragma once

#include <Eigen/LU>

#include "race.h"

namespace vokm::bench {
namespace {

struct Invert {
  /// Order 2 takes the general route, through buffer, where 3 to 6 take closed forms.
  using OrdersOfCalls = Orders<2, 3, 4, 6>;

  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmInvert_ma_32f, vokmInvert_ma_64f)(x.a, x.obj, x.row, x.elem, x.buffer, x.dst,
                                                         x.obj, x.row, x.elem, x.n, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmInvert_m_32f, vokmInvert_m_64f)(x.a, x.row, x.elem, x.buffer, x.dst, x.row,
                                                       x.elem, x.n);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    // At run-time sizes inverse() would allocate this decomposition for every matrix: a call
    // allocates it once, for all its matrices.
    Eigen::PartialPivLU<Eigen::Matrix<T, N, N, Eigen::RowMajor>> lu(x.n);
    for (int k = 0; k < x.count; ++k) {
      if constexpr (N == Eigen::Dynamic) {
        matrix<N>(x.dst, x.n, k).noalias() = lu.compute(matrix<N>(x.a, x.n, k)).inverse();
      } else {
        matrix<N>(x.dst, x.n, k).noalias() = matrix<N>(x.a, x.n, k).inverse();
      }
    }
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<Invert, race>("inverse/Invert_ma", "Invert_m");
  return true;
}

}  // namespace
}  // namespace vokm::bench
