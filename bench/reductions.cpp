#include "race.h"

namespace vokm::bench {
namespace {

struct Trace {
  template <class T>
  static VokResult ours(Arrays<T> x) {
    return pick<T>(vokmTrace_ma_32f, vokmTrace_ma_64f)(x.a, x.obj, x.row, x.elem, x.n, x.dst,
                                                       count);
  }
  template <class T, int N>
  static void eigen(Arrays<T> x) {
    for (int k = 0; k < count; ++k) x.dst[k] = matrix<N>(x.a, x.n, k).trace();
  }
};

struct FrobNorm {
  template <class T>
  static VokResult ours(Arrays<T> x) {
    return pick<T>(vokmFrobNorm_ma_32f, vokmFrobNorm_ma_64f)(x.a, x.obj, x.row, x.elem, x.n, x.n,
                                                             x.dst, count);
  }
  template <class T, int N>
  static void eigen(Arrays<T> x) {
    for (int k = 0; k < count; ++k) x.dst[k] = matrix<N>(x.a, x.n, k).norm();
  }
};

const bool trace = race<Trace>("reductions/Trace_ma");
const bool frobNorm = race<FrobNorm>("reductions/FrobNorm_ma");

}  // namespace
}  // namespace vokm::bench
