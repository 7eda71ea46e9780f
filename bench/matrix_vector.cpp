#include "race.h"

namespace vokm::bench {
namespace {

struct MulMatVecArray {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmMul_mva_32f, vokmMul_mva_64f)(x.a, x.row, x.elem, x.n, x.n, x.b, x.row,
                                                     x.elem, x.n, x.dst, x.row, x.elem, x.count);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    const auto a = matrix<N>(x.a, x.n, 0);
    for (int k = 0; k < x.count; ++k) {
      vector<N>(x.dst, x.n, k).noalias() = a.lazyProduct(vector<N>(x.b, x.n, k));
    }
  }
};

const bool mulMatVecArray = race<MulMatVecArray>("vectors/Mul_mva");

}  // namespace
}  // namespace vokm::bench
