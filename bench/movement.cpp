#include "race.h"

namespace vokm::bench {
namespace {

struct Transpose {
  template <class T>
  static VokResult ours(Arrays<T> x) {
    return pick<T>(vokmTranspose_ma_32f, vokmTranspose_ma_64f)(x.a, x.obj, x.row, x.elem, x.n, x.n,
                                                               x.dst, x.obj, x.row, x.elem, count);
  }
  template <class T, int N>
  static void eigen(Arrays<T> x) {
    for (int k = 0; k < count; ++k) matrix<N>(x.dst, x.n, k) = matrix<N>(x.a, x.n, k).transpose();
  }
};

const bool transpose = race<Transpose>("movement/Transpose_ma");

}  // namespace
}  // namespace vokm::bench
