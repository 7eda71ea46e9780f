#include <Eigen/LU>

#include "race.h"

namespace vokm::bench {
namespace {

struct Det {
  template <class T, int Count>
  static VokResult ours(Arrays<T, Count> x) {
    return pick<T>(vokmDet_ma_32f, vokmDet_ma_64f)(x.a, x.obj, x.row, x.elem, x.n, x.buffer, x.dst,
                                                   x.count);
  }
  template <class T, int N, int Count>
  static void eigen(Arrays<T, Count> x) {
    // At run-time sizes determinant() would allocate this decomposition for every matrix.
    Eigen::PartialPivLU<Eigen::Matrix<T, N, N, Eigen::RowMajor>> lu(x.n);
    for (int k = 0; k < x.count; ++k) {
      const auto a = matrix<N>(x.a, x.n, k);
      x.dst[k] = N == Eigen::Dynamic ? lu.compute(a).determinant() : a.determinant();
    }
  }
};

const bool det = race<Det>("elimination/Det_ma");

}  // namespace
}  // namespace vokm::bench
