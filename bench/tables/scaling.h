#pragma once

#include "race.h"

namespace vokm::bench {
namespace {

struct ScaleMatrices {
  static constexpr float val = 0.3f;

  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmMul_mac_32f, vokmMul_mac_64f)(x.a, x.obj, x.row, x.elem, val, x.dst, x.obj,
                                                     x.row, x.elem, x.n, x.n, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmMul_mc_32f, vokmMul_mc_64f)(x.a, x.row, x.elem, val, x.dst, x.row, x.elem,
                                                   x.n, x.n);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) matrix<N>(x.dst, x.n, k) = matrix<N>(x.a, x.n, k) * T{val};
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<ScaleMatrices, race>("vectors/Mul_mac", "Mul_mc");
  return true;
}

}  // namespace
}  // namespace vokm::bench
