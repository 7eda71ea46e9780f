#include <Eigen/LU>

#include "race.h"

namespace vokm::bench {
namespace {

struct Invert {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmInvert_ma_32f, vokmInvert_ma_64f)(x.a, x.obj, x.row, x.elem, x.buffer, x.dst,
                                                         x.obj, x.row, x.elem, x.n, x.count);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    // At run-time sizes inverse() would allocate this decomposition for every matrix.
    Eigen::PartialPivLU<Eigen::Matrix<T, N, N, Eigen::RowMajor>> lu(x.n);
    for (int k = 0; k < x.count; ++k) {
      if constexpr (N == Eigen::Dynamic) {
        matrix<N>(x.dst, x.n, k).noalias() = lu.compute(matrix<N>(x.a, x.n, k)).inverse();
      } else {
        matrix<N>(x.dst, x.n, k).noalias() = matrix<N>(x.a, x.n, k).inverse();
      }
    }
  }
};

const bool invert = race<Invert>("inverse/Invert_ma");

}  // namespace
}  // namespace vokm::bench
