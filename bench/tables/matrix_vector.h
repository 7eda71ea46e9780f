#pragma once

#include "race.h"

namespace vokm::bench {
namespace {

struct MulMatVecArray {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmMul_mva_32f, vokmMul_mva_64f)(x.a, x.row, x.elem, x.n, x.n, x.b, x.row,
                                                     x.elem, x.n, x.dst, x.row, x.elem, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmMul_mv_32f, vokmMul_mv_64f)(x.a, x.row, x.elem, x.n, x.n, x.b, x.elem, x.n,
                                                   x.dst, x.elem);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    const auto a = matrix<N>(x.a, x.n, 0);
    for (int k = 0; k < x.count; ++k) {
      vector<N>(x.dst, x.n, k).noalias() = a.lazyProduct(vector<N>(x.b, x.n, k));
    }
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<MulMatVecArray, race>("vectors/Mul_mva", "Mul_mv");
  return true;
}

}  // namespace
}  // namespace vokm::bench
