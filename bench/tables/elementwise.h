#pragma once

#include "race.h"

namespace vokm::bench {
namespace {

struct AddArrays {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmAdd_mama_32f, vokmAdd_mama_64f)(x.a, x.obj, x.row, x.elem, x.b, x.obj, x.row,
                                                       x.elem, x.dst, x.obj, x.row, x.elem, x.n,
                                                       x.n, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmAdd_mm_32f, vokmAdd_mm_64f)(x.a, x.row, x.elem, x.b, x.row, x.elem, x.dst,
                                                   x.row, x.elem, x.n, x.n);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) {
      matrix<N>(x.dst, x.n, k) = matrix<N>(x.a, x.n, k) + matrix<N>(x.b, x.n, k);
    }
  }
};

struct SubtractFromTransposes {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmSub_tam_32f, vokmSub_tam_64f)(x.a, x.obj, x.row, x.elem, x.b, x.row, x.elem,
                                                     x.dst, x.obj, x.row, x.elem, x.n, x.n,
                                                     x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmSub_tm_32f, vokmSub_tm_64f)(x.a, x.row, x.elem, x.b, x.row, x.elem, x.dst,
                                                   x.row, x.elem, x.n, x.n);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) {
      matrix<N>(x.dst, x.n, k) = matrix<N>(x.a, x.n, k).transpose() - matrix<N>(x.b, x.n, 0);
    }
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<AddArrays, race>("sums/Add_mama", "Add_mm");
  add<SubtractFromTransposes, race>("sums/Sub_tam", "Sub_tm");
  return true;
}

}  // namespace
}  // namespace vokm::bench
