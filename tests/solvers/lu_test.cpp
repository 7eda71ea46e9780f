// What LUDecomp and LUBackSubst mean, and what they do when a matrix is singular.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "support/conditioned.h"
#include "support/faults.h"
#include "support/model.h"

namespace vokm::test {
namespace {

Dense ascending(int n) {
  Dense numbers(1, n);
  std::iota(numbers.at.begin(), numbers.at.end(), 0);
  return numbers;
}

/// The matrix that a factor stands for: L * U, its rows back in their places.
Dense multipliedOut(const Dense& factor, const Dense& rowIndex) {
  const int n = factor.rows;
  Dense lower = Dense::identity(n, n), upper(n, n), unpivot(n, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) (j < i ? lower : upper)(i, j) = factor(rowIndex(0, i), j);
    unpivot(rowIndex(0, i), i) = 1;
  }
  return unpivot * lower * upper;
}

// LAPACK's criteria: a residual, scaled by the unit roundoff, must be below 30.

void expectFactorOfSource(const Call& call, int k) {
  const Dense a = call.read("src", k), rowIndex = call.read("rowIndex", k);
  ASSERT_TRUE(std::ranges::is_permutation(rowIndex.at, ascending(a.rows).at)) << rowIndex;
  const double residual = oneNorm(a - multipliedOut(call.read("dst", k), rowIndex));
  EXPECT_LT(residual / (a.rows * oneNorm(a) * call.epsilon() / 2), 30);
}

void expectSolution(const Dense& a, const Call& call, int k) {
  const Dense x = call.read("dst", k).transposed(), b = call.read("src2", k).transposed();
  EXPECT_LT(oneNorm(a * x - b) / (oneNorm(a) * oneNorm(x) * call.epsilon() / 2), 30);
}

const bool decomposition = addModel({"LUDecomp_.*", expectFactorOfSource});

const bool substitution = addModel(
    {"LUBackSubst_.*",
     [](const Call& call, int k) {
       expectSolution(multipliedOut(call.read("src1", k), call.read("rowIndex", k)), call, k);
     },
     [](Call& call, int k) {
       Dense rowIndex = ascending(call.size("order"));
       std::ranges::shuffle(rowIndex.at, std::mt19937(k));
       call.write("rowIndex", k, rowIndex);
     }});

TEST(LU, DecompositionAndSolveMeetTheResidualCriteria) {
  for (const std::string type : {"32f", "64f"}) {
    for (int order = 1; order <= 12; ++order) {
      SCOPED_TRACE(type + ", order " + std::to_string(order));
      const Sizes sizes = Sizes(order).with("count", 51);
      Call decompose("vokmLUDecomp_ma_" + type, sizes),
          solve("vokmLUBackSubst_mava_" + type, sizes);
      ASSERT_EQ(decompose.run(), vokOk);
      for (int k = 0; k < solve.count(); ++k) {
        expectFactorOfSource(decompose, k);
        solve.write("src1", k, decompose.read("dst", k));
        solve.write("rowIndex", k, decompose.read("rowIndex", k));
      }
      ASSERT_EQ(solve.run(), vokOk);
      for (int k = 0; k < solve.count(); ++k) expectSolution(decompose.read("src", k), solve, k);
    }
  }
}

TEST(LU, OrderOfChecks) {
  const char* order = "nulls count sizes elementPointers strides shifts";
  expectOrderOfChecks("LU(Decomp|BackSubst)_.*", order);
}

TEST(LUDecomp, PivotsAndFailures) {
  constexpr double unset = 99;
  const struct {
    const char* what;
    Dense src;
    VokResult status;
    Dense rowIndex, dst;
  } cases[] = {
      {"a tie keeps the earlier row", {{1, 2}, {-1, 3}}, vokOk, {{0, 1}}, {{1, 2}, {-1, 5}}},
      {"earlier by position, not by number",
       {{0, 1, 0}, {0, 1, 1}, {1, 0, 0}},
       vokOk,
       {{2, 1, 0}},
       {{0, 1, -1}, {0, 1, 1}, {1, 0, 0}}},
      {"loops leave the whole matrix",
       {{1, 2}, {2, 4}},
       vokErrSingular,
       {{1, 0}},
       {{.5, 0}, {2, 4}}},
      {"the exchange comes before the test",
       {{0, 1}, {0x1p-140, 1}},
       vokErrSingular,
       {{1, 0}},
       {{0, 1}, {0x1p-140, 1}}},
      {"a NaN in front stays and fails",
       {{NAN, 1}, {2, 1}},
       vokErrSingular,
       {{0, 1}},
       {{NAN, 1}, {2, 1}}},
      {"a later NaN is passed over",
       {{1, 0, 0}, {NAN, 1, 0}, {2, 0, 1}},
       vokErrSingular,
       {{2, 1, 0}},
       {{unset, unset, unset}, {unset, unset, unset}, {2, 0, 1}}},
      {"the orders 3 to 6 leave the finished rows",
       {{1, 2, 3}, {2, 4, 6}, {1, 0, 1}},
       vokErrSingular,
       {{1, 2, 0}},
       {{unset, unset, unset}, {2, 4, 6}, {.5, -2, -2}}}};
  for (const std::string& name : exportsMatching("LUDecomp_.*")) {
    for (const auto& [what, src, status, rowIndex, dst] : cases) {
      for (const Controls controls : {Controls{}, {.flushToZero = true}}) {
        SCOPED_TRACE(name + ": " + what);
        Call call(name, Sizes(src.rows).with("count", 4));
        call.write("src", src);
        call.fill("dst", unset);
        EXPECT_EQ(call.run(controls), status);
        EXPECT_EQ(call.read("rowIndex"), rowIndex);
        const bool leavesNothing = status != vokOk && src.rows == 3 && name.ends_with("_P");
        EXPECT_EQ(call.read("dst"), leavesNothing ? Dense(3, 3, unset) : dst);
      }
    }
  }
}

TEST(LUDecomp, EachPivotMustReachEpsilon) {
  for (const std::string& name : exportsMatching("LUDecomp_ma?_..f")) {
    for (const int order : {1, 3, 6, 7}) {
      for (int step = 0; step < order; ++step) {
        Call call(name, Sizes(order).with("count", 4));
        Dense src = Dense::identity(order, order);
        src(step, step) = -call.epsilon();
        call.write("src", src);
        EXPECT_EQ(call.run(), vokOk) << name << src;
        src(step, step) *= 1 - call.epsilon() / 2;
        call.write("src", src);
        EXPECT_EQ(call.run(), vokErrSingular) << name << src;
      }
    }
  }
}

TEST(LUDecomp, ASingularMatrixEndsAnArray) {
  for (const std::string& name : exportsMatching("LUDecomp_ma_.*")) {
    for (const int order : {2, 3, 4, 5, 6, 7}) {
      for (const int singular : {1, 4, 7, 8}) {
        SCOPED_TRACE(testing::Message() << name << ", order " << order << ", object " << singular);
        Call call(name, Sizes(order).with("count", 10));
        Dense src = call.read("src", singular);
        for (int r = 0; r < order; ++r) src(r, 0) = 0;
        call.write("src", singular, src);
        EXPECT_EQ(call.run(), vokErrSingular);
        for (int k = 0; k < singular; ++k) expectFactorOfSource(call, k);
        EXPECT_EQ(call.read("rowIndex", singular), ascending(order));
        EXPECT_TRUE(order == 2 || order == 7 ? call.read("dst", singular) == src
                                             : call.untouched("dst", singular));
        for (int k = singular + 1; k < call.count(); ++k) {
          EXPECT_TRUE(call.untouched("dst", k) && call.untouched("rowIndex", k));
        }
      }
    }
  }
}

TEST(LUDecomp, InPlaceGivesTheSameFactor) {
  for (const std::string& name : exportsMatching("LUDecomp_.*")) {
    for (int order = 1; order <= 7; ++order) {
      for (const Layout& layout : {layouts::packed, layouts::strided}) {
        const Sizes sizes = Sizes(order).with("count", 5);
        Call apart(name, sizes, layout), inPlace(name, sizes, layout);
        inPlace.alias("dst", "src");
        ASSERT_EQ(apart.run(), vokOk);
        ASSERT_EQ(inPlace.run(), vokOk);
        for (int k = 0; k < apart.count(); ++k) {
          EXPECT_EQ(inPlace.read("dst", k), apart.read("dst", k)) << name;
          EXPECT_EQ(inPlace.read("rowIndex", k), apart.read("rowIndex", k)) << name;
        }
      }
    }
  }
}

TEST(LUDecomp, TheFirstPivotRowIsAnExactCopy) {
  for (const std::string& name : exportsMatching("LUDecomp_ma?_..f")) {
    for (const int order : {2, 3, 6}) {
      Call call(name, Sizes(order).with("count", 4));
      const int size = call.info.elementSize();
      const uint64_t signallingNaN = size == 4 ? 0x7FA00001 : 0x7FF4000000000001;
      call.write("src", Dense::identity(order, order));
      std::memcpy(call.address("src", 0, 0, 1), &signallingNaN, size);
      EXPECT_EQ(call.run(), vokErrSingular);
      EXPECT_EQ(std::memcmp(call.address("dst", 0, 0, 1), &signallingNaN, size), 0) << name;
    }
  }
}

TEST(LUBackSubst, AZeroDiagonalSpoilsOnlyItsOwnSystem) {
  for (const std::string& name : exportsMatching("LUBackSubst_mava_.*")) {
    Call call(name, 3);
    call.write("src1", 0, {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}});
    call.write("src1", 1, Dense::identity(3, 3));
    call.write("rowIndex", ascending(3));
    call.write("src2", {{1, 2, 3}});
    EXPECT_EQ(call.run(), vokOk);
    EXPECT_EQ(call.read("dst", 0), (Dense{{NAN, INFINITY, 3}})) << name;
    EXPECT_EQ(call.read("dst", 1), (Dense{{1, 2, 3}})) << name;
  }
}

}  // namespace
}  // namespace vokm::test
