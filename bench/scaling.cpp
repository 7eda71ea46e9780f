#include "race.h"

namespace vokm::bench {
namespace {

struct ScaleMatrices {
  static constexpr float val = 0.3f;

  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmMul_mac_32f, vokmMul_mac_64f)(x.a, x.obj, x.row, x.elem, val, x.dst, x.obj,
                                                     x.row, x.elem, x.n, x.n, x.count);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    for (int k = 0; k < x.count; ++k) matrix<N>(x.dst, x.n, k) = matrix<N>(x.a, x.n, k) * T{val};
  }
};

const bool scale = race<ScaleMatrices>("vectors/Mul_mac");

}  // namespace
}  // namespace vokm::bench
