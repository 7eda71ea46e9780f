#include "race.h"

namespace vokm::bench {
namespace {

struct ScaleMatrices {
  static constexpr float val = 0.3f;

  template <class T>
  static VokResult ours(Arrays<T> x) {
    return pick<T>(vokmMul_mac_32f, vokmMul_mac_64f)(x.a, x.obj, x.row, x.elem, val, x.dst, x.obj,
                                                     x.row, x.elem, x.n, x.n, count);
  }
  template <class T, int N>
  static void eigen(Arrays<T> x) {
    for (int k = 0; k < count; ++k) matrix<N>(x.dst, x.n, k) = matrix<N>(x.a, x.n, k) * T{val};
  }
};

const bool scale = race<ScaleMatrices>("vectors/Mul_mac");

}  // namespace
}  // namespace vokm::bench
