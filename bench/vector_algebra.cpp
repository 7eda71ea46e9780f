#include "race.h"

namespace vokm::bench {
namespace {

struct DotProduct {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmDotProduct_vava_32f, vokmDotProduct_vava_64f)(x.a, x.row, x.elem, x.b, x.row,
                                                                     x.elem, x.dst, x.n, x.count);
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
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) x.dst[k] = vector<N>(x.a, x.n, k).norm();
  }
};

const bool dotProduct = race<DotProduct>("vectors/DotProduct_vava");
const bool l2Norm = race<L2Norm>("vectors/L2Norm_va");

}  // namespace
}  // namespace vokm::bench
