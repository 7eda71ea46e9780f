#pragma once

#include "race.h"

namespace vokm::bench {
namespace {

struct Trace {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmTrace_ma_32f, vokmTrace_ma_64f)(x.a, x.obj, x.row, x.elem, x.n, x.dst,
                                                       x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmTrace_m_32f, vokmTrace_m_64f)(x.a, x.row, x.elem, x.n, x.dst);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) x.dst[k] = matrix<N>(x.a, x.n, k).trace();
  }
};

struct FrobNorm {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmFrobNorm_ma_32f, vokmFrobNorm_ma_64f)(x.a, x.obj, x.row, x.elem, x.n, x.n,
                                                             x.dst, x.count);
  }
  template <class T>
  static VokResult single(Arrays<T, 1> x) {
    return pick<T>(vokmFrobNorm_m_32f, vokmFrobNorm_m_64f)(x.a, x.row, x.elem, x.n, x.n, x.dst);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) x.dst[k] = matrix<N>(x.a, x.n, k).norm();
  }
};

/// Records this table's operations in one race.
template <Race race>
bool races() {
  add<Trace, race>("reductions/Trace_ma", "Trace_m");
  add<FrobNorm, race>("reductions/FrobNorm_ma", "FrobNorm_m");
  return true;
}

}  // namespace
}  // namespace vokm::bench
