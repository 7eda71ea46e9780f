#pragma once

#include "race.h"

namespace vokm::bench {
namespace {

struct Transpose {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmTranspose_ma_32f, vokmTranspose_ma_64f)(
        x.a, x.obj, x.row, x.elem, x.n, x.n, x.dst, x.obj, x.row, x.elem, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmTranspose_m_32f, vokmTranspose_m_64f)(x.a, x.row, x.elem, x.n, x.n, x.dst,
                                                             x.row, x.elem);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) matrix<N>(x.dst, x.n, k) = matrix<N>(x.a, x.n, k).transpose();
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<Transpose, race>("movement/Transpose_ma", "Transpose_m");
  return true;
}

}  // namespace
}  // namespace vokm::bench
