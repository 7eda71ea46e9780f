#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "reductions/fixed_determinant.h"
#include "support/conditioned.h"
#include "support/faults.h"
#include "support/model.h"
#include "support/packed_paths.h"
#include "support/spacing.h"
#include "support/square.h"

namespace vokm::test {
namespace {

/// By rotations, so that it has nothing in common with either method of the library.
double plainDeterminant(Dense a) {
  double product = 1;
  for (int k = 0; k < a.rows; ++k) {
    for (int r = k + 1; r < a.rows; ++r) {
      const double angle = std::atan2(a(r, k), a(k, k)), c = std::cos(angle), s = std::sin(angle);
      for (int j = k; j < a.cols; ++j) {
        const double upper = a(k, j), lower = a(r, j);
        a(k, j) = c * upper + s * lower;
        a(r, j) = c * lower - s * upper;
      }
    }
    product *= a(k, k);
  }
  return product;
}

const bool det = addModel({"Det_.*", [](const Call& call, int k) {
                             const double expected = plainDeterminant(call.read("src", k));
                             EXPECT_NEAR(call.read("dst", k)(0, 0), expected,
                                         64 * call.epsilon() * (1 + std::abs(expected)));
                           }});

/// Expects this value of every matrix in an array that fills a pack and leaves one over.
void expectDet(const std::string& name, const Dense& a, double expected, Controls controls = {}) {
  Call call(name, Sizes(a.rows).with("count", 5));
  call.write("src", a);
  EXPECT_EQ(call.run(controls), vokOk);
  for (int k = 0; k < call.count(); ++k) {
    EXPECT_EQ(call.read("dst", k), Dense(1, 1, expected)) << name << " of " << a;
  }
}

TEST(Det, OrderOfChecks) {
  expectOrderOfChecks("Det_m_.*", "nulls sizes strides shifts");
  expectOrderOfChecks("Det_ma_..f(_L)?", "nulls count sizes strides shifts");
  for (const std::string& name : exportsMatching("Det_ma_.*_P")) {
    Call call(name, 3);
    call.argument("srcObjStride") = 0;
    call.table("src")[3] = nullptr;
    EXPECT_EQ(call.run(), vokErrStride) << "only the pointers of row 0 are tested";
    call.table("src")[2] = nullptr;
    EXPECT_EQ(call.run(), vokErrNullPtr);
    call.argument("order") = 0;
    EXPECT_EQ(call.run(), vokErrSize);
    call.argument("count") = 0;
    EXPECT_EQ(call.run(), vokErrCount);
  }
}

TEST(Det, OnlyTheEliminationHasThresholds) {
  for (const std::string& name : exportsMatching("Det_.*")) {
    const double e = Call(name, 1).epsilon();
    const std::pair<Dense, double> cases[] = {
        {Dense(1, 1, -2.5), -2.5},
        {Dense(1, 1, -e), 0},
        {Dense(1, 1, NAN), 0},
        {{{0, 1}, {1, 0}}, -1},
        {{{e, 0}, {0, 1}}, e},
        {{{1, 0}, {0, e}}, 0},
        {{{e / 2, 0}, {0, -1}}, 0},
        {{{1, 1}, {NAN, 1}}, 0},
        {{{nanPairs[0].first, 1}, {nanPairs[0].second, 1}}, 0},
        {{{nanPairs[1].first, 1}, {nanPairs[1].second, 1}}, 0},
        {identityStartingWith(3, {1, 1, e / 2}), e / 2},
        {identityStartingWith(6, {NAN}), NAN},
        {identityStartingWith(7, {1, 1, e / 2}), 0}};
    for (const auto& [a, expected] : cases) expectDet(name, a, expected);
  }
}

TEST(Det, ASingularMatrixDoesNotEndAnArray) {
  for (const std::string& name : exportsMatching("Det_ma_.*")) {
    Call call(name, Sizes(7).with("count", 3));
    for (int k = 0; k < 3; ++k) call.write("src", k, identityStartingWith(7, {k - 1.0}));
    EXPECT_EQ(call.run(), vokOk);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(call.read("dst", k), Dense(1, 1, k - 1.0)) << name;
  }
}

TEST(Det, Orders3To6LeaveTheBufferAlone) {
  for (const std::string& name : exportsMatching("Det_.*")) {
    for (const int order : {3, 4, 5, 6}) {
      Call call(name, order);
      call.run();
      EXPECT_TRUE(call.untouched("buffer")) << name;
    }
  }
}

TEST(Det, DoubleExpansionsHaveTheRangeOfTheX87Unit) {
  for (const std::string& name : exportsMatching("Det_.*64f.*")) {
    expectDet(name, identityStartingWith(3, {0x1p600, 0x1p600, 0x1p-600}), 0x1p600);
    expectDet(name, identityStartingWith(4, {0x1p-600, 0x1p-600, 0x1p600}), 0x1p-600);
  }
}

/// A matrix alone of order 4 to 6 goes over `double` where all its elements are zero or of a
/// magnitude in [2^-100, 2^101) and the controls match: at the edges of that range, beyond them,
/// with zeros of both signs, with two NaNs in one product and in one sum, and with values whose
/// products leave the range of `double`: products of huge and tiny elements that the x87 unit
/// brings back into range, and the difference of two equal products that overflow. Every form
/// gives the x87 unit's bits.
TEST(Det, AMatrixAloneGoesOverDoubleOnlyWithinItsRange) {
  const double below = 0x1p-100 * (1 - 0x1p-53), top = 0x1p101 * (1 - 0x1p-53);
  const auto [first, second] = nanPairs[0];
  for (const int n : {3, 4, 5, 6}) {
    std::mt19937 generator(n);
    const Dense random = Dense::random(n, n, generator);
    // Elements of the random matrix times the scale, or of the identity for 0, and then these.
    const auto with = [&](std::initializer_list<std::tuple<int, int, double>> elements,
                          double scale = 1) {
      Dense a = scale ? scale * random : Dense::identity(n, n);
      for (const auto& [r, c, x] : elements) a(r, c) = x;
      return a;
    };
    const Dense matrices[] = {
        random,
        with({{0, 0, 0x1p-100}, {n - 1, 1, -top}}),
        with({{0, 0, below}}),
        with({{n - 1, 0, -0x1p101}}),
        with({{1, 0, 0.0}, {1, 1, -0.0}, {1, 2, 0.0}}),
        with({{0, 1, 0x1p-1060}}),
        with({{n - 1, 0, first}, {n - 1, 1, second}}),
        with({{n - 1, 0, first}, {n - 2, 1, second}}),
        with({{2, 2, INFINITY}, {0, 1, -INFINITY}}),
        0x1.fp100 * random,
        0x1p-99 * random,
        0x1p300 * random,
        with({{n - 1, n - 1, 0x1p600}}, 0x1p400),
        with({{0, 0, 0x1p600}, {n - 2, n - 2, 0x1p-600}, {n - 1, n - 1, 0x1p-600}}, 0),
        with({{0, 0, 0x1p-600}, {n - 2, n - 2, 0x1p600}, {n - 1, n - 1, 0x1p600}}, 0),
        with({{0, 0, 0x1p-540}, {1, 1, 0x1p-540}, {n - 2, n - 2, 0x1p100}, {n - 1, n - 1, 0x1p100}},
             0),
        with({{n - 2, n - 2, 0x1p1000},
              {n - 2, n - 1, 0x1p1000},
              {n - 1, n - 2, 0x1p1000},
              {n - 1, n - 1, 0x1p1000}},
             0),
    };
    for (const auto& [name, layout] : kernelsMatching("Det_ma?_64f(_P|_L)?", Spacing::either)) {
      for (const Dense& a : matrices) expectAsOnX87(name, layout, {a});
    }
  }
}

/// Any change in the order of terms or in a point of rounding changes these.
TEST(Det, EveryFormGivesTheSameBits) {
  const std::tuple<Controls, uint32_t, uint32_t> cases[] = {
      {{}, 0xB5DF2C2A, 0x062787B5},
      {{.x87Precision = 24}, 0x22C9F894, 0xB3026D5E},
      {{.x87Precision = 64}, 0xB5DF2C2A, 0x4573F81F},
      {{.x87Rounding = Rounding::up, .sseRounding = Rounding::down}, 0x5E7D8F81, 0x714385F3}};
  for (const auto& [controls, for32f, for64f] : cases) {
    for (const std::string& name : exportsMatching("Det_.*")) {
      for (const Layout& layout : {layouts::packed, layouts::strided}) {
        const uint32_t expected = exportNamed(name).elementSize() == 4 ? for32f : for64f;
        EXPECT_EQ(fingerprintOf(name, layout, controls), expected) << name;
      }
    }
  }
}

// Det beside the product of the pivots of LUDecomp, on matrices of prescribed condition. Each
// method is held to the ratios that it meets, and the worst ratios are printed for
// docs/numerics.md:
//
//   vokm_tests --gtest_filter='*DeterminantAccuracy*'
Method methodOf(const MeasuredType& type, int n) {
  if (n < 3 || n > 6) return {"Det by elimination", 2};
  return {"Det by expansion", type.name == "32f" && n <= 4};
}

/// Every kernel of one type gives the same bits, so one contiguous array and one matrix by pointers
/// stand for them all.
std::vector<double> determinants(const std::string& name, const std::vector<Dense>& matrices,
                                 Controls controls) {
  Call call(name, Sizes(matrices[0].rows).with("count", matrices.size()));
  std::vector<double> values;
  for (size_t done = 0; done < matrices.size(); done += call.count()) {
    for (int k = 0; k < call.count(); ++k) call.write("src", k, matrices[done + k]);
    EXPECT_EQ(call.run(controls), vokOk) << name;
    for (int k = 0; k < call.count(); ++k) values.push_back(call.read("dst", k)(0, 0));
  }
  return values;
}

class DeterminantAccuracy : public testing::TestWithParam<MeasuredType> {};

INSTANTIATE_TEST_SUITE_P(Types, DeterminantAccuracy, testing::ValuesIn(measuredTypes),
                         [](const auto& test) { return test.param.name; });

TEST_P(DeterminantAccuracy, LUMeetsTheCriterionEverywhereAndEachMethodUpToItsCondition) {
  const MeasuredType& type = GetParam();
  if (!hasExports("LUDecomp_.*")) GTEST_SKIP() << "LUDecomp was not built";
  const double u = unitRoundoff(type.elementSize());
  const auto measure = [&](const std::vector<Dense>& matrices, double condition, Controls controls,
                           const AddRatio& add) {
    const auto addDeterminant = [&](const Method& method, const Dense& a, double d) {
      add(method, a, determinantRatio(a, d, condition, u));
    };
    const std::vector<ByLU> lu = byLU(matrices, type.elementSize(), controls);
    for (size_t k = 0; k < matrices.size(); ++k) {
      addDeterminant({"LUDecomp: the product of the pivots", 2}, matrices[k], lu[k].determinant);
    }
    for (const std::string& name : {"vokmDet_ma_" + type.name, "vokmDet_m_" + type.name + "_P"}) {
      const std::vector<double> values = determinants(name, matrices, controls);
      for (size_t k = 0; k < matrices.size(); ++k) {
        addDeterminant(methodOf(type, matrices[k].rows), matrices[k], values[k]);
      }
    }
  };
  std::cout << type.name << ":\n" << measureAccuracy(type, measure);
}

/// Nothing is scaled. The x87 unit holds the products of 64f elements in its wide exponent, but
/// those of 32f overflow although the determinant is in range.
TEST(DeterminantAccuracy, AProductOutOfRangeGivesANaNOr32fAnInfinity) {
  const std::vector<double> large = {1e20, 1e20, 1e-6, 1e-6}, wide = {1e200, 1e200, 1e-200, 1e-200};
  const std::tuple<std::string, Dense, double> cases[] = {
      {"32f", identityStartingWith(4, large), NAN},
      {"32f", identityStartingWith(7, large), INFINITY},
      {"64f", identityStartingWith(6, wide), 1}};
  for (const auto& [type, a, expected] : cases) {
    for (const std::string& name : exportsMatching("Det_.*_" + type + ".*")) {
      Call call(name, Sizes(a.rows).with("count", 5));
      call.write("src", a);
      ASSERT_EQ(call.run(), vokOk);
      for (int k = 0; k < call.count(); ++k) {
        EXPECT_EQ(call.read("dst", k), Dense(1, 1, expected)) << name << a;
      }
    }
  }
}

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

/// A product of two NaNs sends its object to the x87 unit, at each place of a check of 64 packs
/// stored as they are formed, and of 32 held for it.
TEST(Det, TwoNaNsInOneProductGiveTheX87NaNAtEachPlaceOfACheck) {
  for (const auto& [name, layout] : kernelsMatching("Det_ma_64f(_P|_L)?", Spacing::either)) {
    for (const int n : {3, 4, 6}) {
      for (const auto& [first, second] : nanPairs) {
        const Dense a = identityStartingWith(n, {first, second});
        expectAsAloneAtEachPlace(name, n, 130, layout, {a}, {0, 1, 2, 63, 100, 127, 128});
      }
    }
  }
}

}  // namespace
}  // namespace vokm::test
