#include "race.h"

namespace vokm::bench {
namespace {

struct Trace {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmTrace_ma_32f, vokmTrace_ma_64f)(x.a, x.obj, x.row, x.elem, x.n, x.dst,
                                                       x.count);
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
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) x.dst[k] = matrix<N>(x.a, x.n, k).norm();
  }
};

const bool trace = race<Trace>("reductions/Trace_ma");
const bool frobNorm = race<FrobNorm>("reductions/FrobNorm_ma");

}  // namespace
}  // namespace vokm::bench
