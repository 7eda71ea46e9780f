#include <gtest/gtest.h>

#include "reductions/fixed_determinant.h"
#include "support/square.h"

namespace vokm::test {
namespace {

using namespace reductions;

/// The expansion along row 0, with no minor shared.
long double expansion(const Dense& a) {
  if (a.rows == 1) return a(0, 0);
  long double sum = 0;
  for (int j = 0; j < a.cols; ++j) {
    Dense minor(a.rows - 1, a.cols - 1);
    for (int r = 0; r < minor.rows; ++r) {
      for (int c = 0; c < minor.cols; ++c) minor(r, c) = a(r + 1, c + (c >= j));
    }
    sum += (j % 2 == 0 ? 1 : -1) * a(0, j) * expansion(minor);
  }
  return sum;
}

/// The terms of row 0 added in this order. Each is its element times a cofactor.
auto cofactorsInOrder(int first, int second, int third) {
  return [=](const Dense& a) {
    const auto term = [&](int j) {
      const auto at = [&](int r, int step) -> long double { return a(r, (j + step) % 3); };
      return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1));
    };
    return (term(first) + term(second)) + term(third);
  };
}

enum class Kind { one, array, layout };

/// Nearly equal rows make the sums cancel, so that their order shows even in a `float`.
template <class Kernel, Kind Of, class T>
void expectBits(int n, auto formula) {
  constexpr int count = Of == Kind::one ? 1 : 3, size = sizeof(T);
  const int rowStride = (n + 1) * size, objStride = n * rowStride;
  std::mt19937 generator;
  for (int trial = 0; trial < 10; ++trial) {
    std::vector<T> src(count * n * (n + 1) + 1), dst(count), expected;
    std::vector<const T*> objects;
    for (int k = 0; k < count; ++k) {
      Dense a = portableRandom(n, generator);
      for (int c = 0; c < n; ++c) a(0, c) = a(1, c) * (c == 0 && trial % 2 ? 1.001 : 1);
      for (int i = 0; i < n * n; ++i) a.at[i] = src[1 + k * n * (n + 1) + i + i / n] = T(a.at[i]);
      objects.push_back(&src[k * n * (n + 1)]);
      expected.push_back(T(formula(a)));
    }
    const auto view = [&] {
      if constexpr (Of == Kind::one) return byStrides(&src[1], absent, rowStride, size, n, n);
      if constexpr (Of == Kind::array) return byStrides(&src[1], objStride, rowStride, size, n, n);
      if constexpr (Of == Kind::layout) {
        return byObjectPointers(objects.data(), size, rowStride, size, n, n);
      }
    }();
    EXPECT_EQ(Kernel::run(count, view, gaplessArray(dst.data(), fixed<1>, fixed<1>)), vokOk);
    EXPECT_EQ(dst, expected) << "order " << n << ", kind " << int(Of) << ", size " << size;
  }
}

TEST(FixedDet, EachKernelOfOrder3HasItsOwnSum) {
  const auto byColumn = [](const Dense& a) { return cofactorsInOrder(2, 0, 1)(a.transposed()); };
  expectBits<Det3Fixed_32f, Kind::one, float>(3, cofactorsInOrder(1, 2, 0));
  expectBits<Det3Fixed_64f, Kind::one, double>(3, byColumn);
  expectBits<Det3ArrayFixed_32f, Kind::array, float>(3, cofactorsInOrder(2, 0, 1));
  expectBits<Det3ArrayFixed_64f, Kind::array, double>(3, cofactorsInOrder(2, 0, 1));
  expectBits<Det3ArrayLFixed_32f, Kind::layout, float>(3, cofactorsInOrder(2, 1, 0));
  expectBits<Det3ArrayLFixed_64f, Kind::layout, double>(3, cofactorsInOrder(2, 1, 0));
}

TEST(FixedDet, HigherOrdersExpandAlongRow0) {
  expectBits<Det4Fixed_32f, Kind::one, float>(4, expansion);
  expectBits<Det4ArrayLFixed_64f, Kind::layout, double>(4, expansion);
  expectBits<Det5Fixed_64f, Kind::one, double>(5, expansion);
  expectBits<Det5ArrayFixed_32f, Kind::array, float>(5, expansion);
  expectBits<Det6ArrayFixed_64f, Kind::array, double>(6, expansion);
  expectBits<Det6ArrayLFixed_32f, Kind::layout, float>(6, expansion);
}

TEST(FixedDet, ANullObjectPointerEndsTheWalk) {
  const double a[] = {0, 2, 0, 1, 1, 3, 2, 1, 1, 2};
  const double* objects[] = {a, nullptr, a};
  std::array<double, 3> dst = {7, 7, 7};
  const auto run = [&](unsigned count, const double* const* table) {
    return Det3ArrayLFixed_64f::run(count, byObjectPointers(table, 8, 24, 8, 3, 3),
                                    gaplessArray(dst.data(), fixed<1>, fixed<1>));
  };
  EXPECT_EQ(run(0, nullptr), vokOk);
  EXPECT_EQ(run(3, objects), -2);
  EXPECT_EQ(dst, (std::array<double, 3>{6, 7, 7}));
}

}  // namespace
}  // namespace vokm::test
