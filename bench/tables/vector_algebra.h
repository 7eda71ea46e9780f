#pragma once

#include "race.h"

namespace vokm::bench {
namespace {

struct DotProduct {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmDotProduct_vava_32f, vokmDotProduct_vava_64f)(x.a, x.row, x.elem, x.b, x.row,
                                                                     x.elem, x.dst, x.n, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmDotProduct_vv_32f, vokmDotProduct_vv_64f)(x.a, x.elem, x.b, x.elem, x.dst,
                                                                 x.n);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) x.dst[k] = vector<N>(x.a, x.n, k).dot(vector<N>(x.b, x.n, k));
  }
};

struct L2Norm {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmL2Norm_va_32f, vokmL2Norm_va_64f)(x.a, x.row, x.elem, x.dst, x.n, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmL2Norm_v_32f, vokmL2Norm_v_64f)(x.a, x.elem, x.dst, x.n);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) x.dst[k] = vector<N>(x.a, x.n, k).norm();
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<DotProduct, race>("vectors/DotProduct_vava", "DotProduct_vv");
  add<L2Norm, race>("vectors/L2Norm_va", "L2Norm_v");
  return true;
}

}  // namespace
}  // namespace vokm::bench
