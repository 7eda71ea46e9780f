#include "race.h"

namespace vokm::bench {
namespace {

struct Transpose {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmTranspose_ma_32f, vokmTranspose_ma_64f)(
        x.a, x.obj, x.row, x.elem, x.n, x.n, x.dst, x.obj, x.row, x.elem, x.count);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) matrix<N>(x.dst, x.n, k) = matrix<N>(x.a, x.n, k).transpose();
  }
};

const bool transpose = race<Transpose>("movement/Transpose_ma");

}  // namespace
}  // namespace vokm::bench
