#pragma once

#include <Eigen/LU>

#include "race.h"

namespace vokm::bench {
namespace {

template <class T, int Count>
VokResult decompose(Arrays<T, Count> x, T* factors) {
  return pick<T>(vokmLUDecomp_ma_32f, vokmLUDecomp_ma_64f)(
      x.a, x.obj, x.row, x.elem, x.indices, factors, x.obj, x.row, x.elem, x.n, x.count);
}

struct LUDecomp {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return decompose(x, x.dst);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmLUDecomp_m_32f, vokmLUDecomp_m_64f)(x.a, x.row, x.elem, x.indices, x.dst,
                                                           x.row, x.elem, x.n);
  }
  /// One decomposition object serves every matrix of a call, so nothing is allocated in the loop.
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    Eigen::PartialPivLU<Eigen::Matrix<T, N, N, Eigen::RowMajor>> lu(x.n);
    for (int k = 0; k < x.count; ++k) {
      lu.compute(matrix<N>(x.a, x.n, k));
      matrix<N>(x.dst, x.n, k) = lu.matrixLU();
      vector<N>(x.indices, x.n, k) = lu.permutationP().indices();
    }
  }
};

struct LUBackSubst {
  /// The factors go to `buffer`. For Eigen they also replace `a`, their rows in pivot order.
  template <class T, int Count>
  static void prepare(Arrays<T, Count> x) {
    decompose(x, x.buffer);
    for (int k = 0; k < x.count; ++k) {
      matrix<Eigen::Dynamic>(x.a, x.n, k) = matrix<Eigen::Dynamic>(x.buffer, x.n, k)(
          vector<Eigen::Dynamic>(x.indices, x.n, k), Eigen::all);
    }
  }
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmLUBackSubst_mava_32f, vokmLUBackSubst_mava_64f)(
        x.buffer, x.obj, x.row, x.elem, x.indices, x.b, x.row, x.elem, x.dst, x.row, x.elem, x.n,
        x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmLUBackSubst_mv_32f, vokmLUBackSubst_mv_64f)(
        x.buffer, x.row, x.elem, x.indices, x.b, x.elem, x.dst, x.elem, x.n);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) {
      const auto factor = matrix<N>(x.a, x.n, k);
      auto solution = vector<N>(x.dst, x.n, k);
      for (int i = 0; i < solution.size(); ++i) {
        solution[i] = vector<N>(x.b, x.n, k)[vector<N>(x.indices, x.n, k)[i]];
      }
      factor.template triangularView<Eigen::UnitLower>().solveInPlace(solution);
      factor.template triangularView<Eigen::Upper>().solveInPlace(solution);
    }
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<LUDecomp, race>("elimination/LUDecomp_ma", "LUDecomp_m");
  add<LUBackSubst, race>("solvers/LUBackSubst_mava", "LUBackSubst_mv");
  return true;
}

}  // namespace
}  // namespace vokm::bench
