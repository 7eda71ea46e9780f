#pragma once

#include "race.h"

namespace vokm::bench {
namespace {

struct ArrayByArray {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmMul_mama_32f, vokmMul_mama_64f)(x.a, x.obj, x.row, x.elem, x.n, x.n, x.b,
                                                       x.obj, x.row, x.elem, x.n, x.n, x.dst, x.obj,
                                                       x.row, x.elem, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmMul_mm_32f, vokmMul_mm_64f)(x.a, x.row, x.elem, x.n, x.n, x.b, x.row, x.elem,
                                                   x.n, x.n, x.dst, x.row, x.elem);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) {
      matrix<N>(x.dst, x.n, k).noalias() = matrix<N>(x.a, x.n, k) * matrix<N>(x.b, x.n, k);
    }
  }
};

struct MatrixByArray {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmMul_mma_32f, vokmMul_mma_64f)(x.a, x.row, x.elem, x.n, x.n, x.b, x.obj,
                                                     x.row, x.elem, x.n, x.n, x.dst, x.obj, x.row,
                                                     x.elem, x.count);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) {
      matrix<N>(x.dst, x.n, k).noalias() = matrix<N>(x.a, x.n, 0) * matrix<N>(x.b, x.n, k);
    }
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<ArrayByArray, race>("products/Mul_mama", "Mul_mm");
  add<MatrixByArray, race>("products/Mul_mma");
  return true;
}

}  // namespace
}  // namespace vokm::bench
