#pragma once

#include "race.h"

namespace vokm::bench {
namespace {

struct SaxpyOfArrays {
  static constexpr float scale = 0.3f;

  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmSaxpy_vava_32f, vokmSaxpy_vava_64f)(
        x.a, x.row, x.elem, scale, x.b, x.row, x.elem, x.dst, x.row, x.elem, x.n, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmSaxpy_vv_32f, vokmSaxpy_vv_64f)(x.a, x.elem, scale, x.b, x.elem, x.dst,
                                                       x.elem, x.n);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) {
      vector<N>(x.dst, x.n, k) = T{scale} * vector<N>(x.a, x.n, k) + vector<N>(x.b, x.n, k);
    }
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<SaxpyOfArrays, race>("vectors/Saxpy_vava", "Saxpy_vv");
  return true;
}

}  // namespace
}  // namespace vokm::bench
