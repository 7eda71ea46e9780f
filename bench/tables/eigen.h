#pragma once

#include <Eigen/Eigenvalues>

#include "race.h"

namespace vokm::bench {
namespace {

/// Random symmetric matrices, none of them singular.
struct SymmetricSources {
  template <class T, int Count>
  static void prepare(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) {
      auto a = matrix<Eigen::Dynamic>(x.a, x.n, k);
      a = (a + a.transpose()).eval();
    }
  }
};

template <class T, int N>
using EigenSolver = Eigen::SelfAdjointEigenSolver<Eigen::Matrix<T, N, N>>;

struct EigenValues : SymmetricSources {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmEigenValuesSym_ma_32f, vokmEigenValuesSym_ma_64f)(
        x.a, x.obj, x.row, x.elem, x.buffer, x.b, x.n, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmEigenValuesSym_m_32f, vokmEigenValuesSym_m_64f)(x.a, x.row, x.elem, x.buffer,
                                                                       x.b, x.n);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    EigenSolver<T, N> solver(x.n);
    for (int k = 0; k < x.count; ++k) {
      solver.compute(matrix<N>(x.a, x.n, k), Eigen::EigenvaluesOnly);
      vector<N>(x.b, x.n, k) = solver.eigenvalues();
    }
  }
};

struct EigenVectors : SymmetricSources {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmEigenValuesVectorsSym_ma_32f, vokmEigenValuesVectorsSym_ma_64f)(
        x.a, x.obj, x.row, x.elem, x.buffer, x.dst, x.obj, x.row, x.elem, x.b, x.n, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmEigenValuesVectorsSym_m_32f, vokmEigenValuesVectorsSym_m_64f)(
        x.a, x.row, x.elem, x.buffer, x.dst, x.row, x.elem, x.b, x.n);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    EigenSolver<T, N> solver(x.n);
    for (int k = 0; k < x.count; ++k) {
      solver.compute(matrix<N>(x.a, x.n, k));
      vector<N>(x.b, x.n, k) = solver.eigenvalues();
      matrix<N>(x.dst, x.n, k) = solver.eigenvectors();
    }
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<EigenValues, race>("eigen/EigenValuesSym_ma", "EigenValuesSym_m");
  add<EigenVectors, race>("eigenvectors/EigenValuesVectorsSym_ma", "EigenValuesVectorsSym_m");
  return true;
}

}  // namespace
}  // namespace vokm::bench
