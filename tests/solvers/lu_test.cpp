// What LUDecomp and LUBackSubst mean, and what they do when a matrix is singular.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "support/call.h"
#include "support/conditioned.h"
#include "support/faults.h"
#include "support/model.h"
#include "support/packed_paths.h"
#include "support/spacing.h"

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

TEST(LUDecomp, PivotsAtTheEdgeOfTheRangeOfDoubleGiveTheBitsOfEachAlone) {
  // Matrices side by side stand in for the x87 unit only while every pivot is at most 2^1022, whose
  // reciprocal is the least normal double. A first pivot at that limit, one unit in its last place
  // beyond it, and half as large again, at each place of a pack.
  for (const auto& [name, layout] : kernelsMatching("LUDecomp_ma_64f(_P|_L)?", Spacing::either)) {
    for (const double pivot : {0x1p1022, 0x1.0000000000001p1022, 0x1.8p1022}) {
      for (const int n : {3, 4, 6}) {
        Dense a = Dense::identity(n, n);
        a(0, 0) = pivot, a(0, 1) = 1, a(0, 2) = 0.5;
        a(1, 0) = 0.8 * pivot, a(1, 1) = 0.25, a(1, 2) = 1;
        a(2, 1) = 1;
        expectAsAloneAtEachPlace(name, n, 3, layout, {a}, {0, 1, 2});
      }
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

// The last bits of LUDecomp and LUBackSubst.
bool isUnrolled(int order) { return order >= 3 && order <= 6; }

/// The factor under the default controls.
template <class T>
Dense expectedFactor(Dense a) {
  // How many updates of each step of 32f, counted from the last, round their product only to
  // double.
  const std::vector<int> wideUpdates[] = {{4, 0}, {9, 0, 0}, {16, 2, 0, 0}, {25, 16, 2, 0, 0}};
  const int n = a.rows;
  std::vector<int> rows(n);
  std::iota(rows.begin(), rows.end(), 0);
  for (int k = 0; k < n - 1; ++k) {
    const auto magnitude = [&](int r) { return std::abs(a(r, k)); };
    std::swap(rows[k], *std::ranges::max_element(rows.begin() + k, rows.end(), {}, magnitude));
    const bool divides = !isUnrolled(n) || (sizeof(T) == 8 && k == n - 2);
    const T pivot = a(rows[k], k);
    int remaining = (n - 1 - k) * (n - 1 - k);
    for (int i = k + 1; i < n; ++i) {
      const int r = rows[i];
      const T l = a(r, k) = divides ? T(a(r, k)) / pivot : T(a(r, k)) * (1 / pivot);
      for (int j = k + 1; j < n; ++j, --remaining) {
        const T x = a(r, j), u = a(rows[k], j);
        a(r, j) =
            !isUnrolled(n) || remaining <= wideUpdates[n - 3][k] ? T(x - double(u) * l) : x - u * l;
      }
    }
  }
  return a;
}

/// The solution under the default controls, for a factor whose rows are in their own order.
template <class T>
Dense expectedSolution(const Dense& factor, Dense x, bool reciprocals) {
  const int n = factor.rows;
  const auto lessTerms = [&](int i, const std::vector<int>& columns) {
    T rest = x(0, i), sum = 0;
    for (const int j : columns) {
      const T term = T(factor(i, j)) * T(x(0, j));
      isUnrolled(n) ? rest -= term : sum += term;
    }
    return rest - sum;
  };
  for (int i = 1; i < n; ++i) {
    std::vector<int> columns;
    for (int j = 0; j < i; ++j) columns.push_back(isUnrolled(n) ? (j + 1) % i : j);
    x(0, i) = lessTerms(i, columns);
  }
  for (int i = n - 1; i >= 0; --i) {
    std::vector<int> columns;
    for (int j = i + 1; j < n; ++j) columns.push_back(isUnrolled(n) ? n + i - j : j);
    const T rest = lessTerms(i, columns), diagonal = factor(i, i);
    x(0, i) = reciprocals && isUnrolled(n) ? rest * (1 / diagonal) : rest / diagonal;
  }
  return x;
}

/// A solve whose rows need no exchange.
Call solveInOrder(const std::string& name, const Sizes& sizes, Layout layout) {
  Call call(name, sizes, layout);
  Dense rowIndex(1, sizes.all);
  std::iota(rowIndex.at.begin(), rowIndex.at.end(), 0);
  call.write("rowIndex", rowIndex);
  return call;
}

/// Calls f(name, layout, contiguous) for every kernel of the matching exports.
void forEachKernel(const std::string& pattern, auto f) {
  for (const std::string& name : exportsMatching(pattern)) {
    SCOPED_TRACE(name);
    f(name, layouts::strided, false);
    if (!name.ends_with("_P")) f(name, layouts::packed, true);
  }
}

TEST(LUDecomp, EveryFormRoundsAlike) {
  forEachKernel("LUDecomp_.*", [](const std::string& name, Layout layout, bool) {
    const auto expected = matches(name, ".*32f.*") ? expectedFactor<float> : expectedFactor<double>;
    for (int order = 2; order <= 8; ++order) {
      Call call(name, Sizes(order).with("count", 23), layout);
      ASSERT_EQ(call.run(), vokOk);
      for (int k = 0; k < call.count(); ++k) {
        ASSERT_EQ(call.read("dst", k), expected(call.read("src", k)));
      }
    }
  });
}

TEST(LUDecomp, OnlyTheFirstStepOfContiguousOrder6IgnoresExtendedPrecision) {
  forEachKernel("LUDecomp_.*64f.*", [](const std::string& name, Layout layout, bool contiguous) {
    for (const int order : {5, 6, 7}) {
      for (const int k : {0, 1}) {
        Dense src = Dense::identity(order, order);
        src(k + 1, k) = 1 - 0x1p-30, src(k, 4) = 1 + 0x1p-30, src(k + 1, 4) = 1;
        Call call(name, order, layout);
        call.write("src", src);
        call.run({.x87Precision = 64});
        EXPECT_EQ(call.read("dst")(k + 1, 4), contiguous && order == 6 && k == 0 ? 0 : 0x1p-60);
      }
    }
  });
}

TEST(LUDecomp, ProductsAndReciprocalsKeepTheWideExponent) {
  const Dense cases[][2] = {
      {{{1, 0, 0x1p-1074}, {.5, 1, 0x1p-1074}, {0, 0, 1}},
       {{1, 0, 0x1p-1074}, {.5, 1, 0}, {0, 0, 1}}},
      {{{0x3p1022, 0, 0}, {0x3p1022, 1, 0}, {0, 0, 1}}, {{0x3p1022, 0, 0}, {1, 1, 0}, {0, 0, 1}}}};
  forEachKernel("LUDecomp_.*64f.*", [&](const std::string& name, Layout layout, bool) {
    for (const auto& [src, factor] : cases) {
      Call call(name, 3, layout);
      call.write("src", call.count() - 1, src);
      ASSERT_EQ(call.run(), vokOk);
      EXPECT_EQ(call.read("dst", call.count() - 1), factor);
    }
  });
}

TEST(LUDecomp, TwoNaNsInOneX87UpdateGiveTheX87NaN) {
  // Row 0 is the first pivot and row 1 the second. Step 0 updates element (1, 2), a NaN, by a
  // multiple of element (0, 2), another: the x87 unit keeps the one of the larger payload whatever
  // their order and signs, and SSE would keep its first operand. Row 1 is finished, and written,
  // before the NaN that reaches the last pivot makes the matrix singular; the forms by element
  // pointers, which write nothing of a singular matrix, have no such row. One matrix of doubles,
  // tried as a pack of copies of itself under the default controls, declines there.
  const uint64_t largerBits = 0xFFF8000000000002;
  forEachKernel("LUDecomp_ma?_64f(_L)?", [&](const std::string& name, Layout layout, bool) {
    for (const int n : {3, 4}) {
      for (const auto& [inUpdated, inPivotRow] : nanPairs) {
        Call call(name, Sizes(n).with("count", 1), layout);
        Dense a = Dense::identity(n, n);
        a(0, 0) = 4, a(0, 2) = inPivotRow;
        a(1, 0) = 1, a(1, 1) = 2, a(1, 2) = inUpdated;
        a(2, 0) = 1, a(2, 1) = 1;
        call.write("src", a);
        for (const Controls controls : {Controls{}, {.x87Precision = 64}, {.flushToZero = true}}) {
          call.scribble("dst", 7);
          ASSERT_EQ(call.run(controls), vokErrSingular);
          uint64_t bits;
          std::memcpy(&bits, call.address("dst", 0, 1, 2), sizeof bits);
          EXPECT_EQ(bits, largerBits) << "order " << n << ", " << controls;
        }
      }
    }
  });
}

TEST(LUBackSubst, OrderOfTermsAndFormOfTheDiagonal) {
  forEachKernel("LUBackSubst_.*", [](const std::string& name, Layout layout, bool) {
    const bool single = matches(name, ".*32f.*"), reciprocals = single || matches(name, ".*mva.*");
    const auto expected = single ? expectedSolution<float> : expectedSolution<double>;
    for (int order = 1; order <= 8; ++order) {
      Call call = solveInOrder(name, Sizes(order).with("count", 8), layout);
      call.run();
      for (int k = 0; k < call.count(); ++k) {
        ASSERT_EQ(call.read("dst", k),
                  expected(call.read("src1", k), call.read("src2", k), reciprocals));
      }
    }
  });
}

TEST(LUBackSubst, OnlySomeFormsRoundY1AtOrder6) {
  forEachKernel("LUBackSubst_.*64f.*", [](const std::string& name, Layout layout, bool contiguous) {
    for (const int order : {5, 6}) {
      // y[1] is 1 + 2^-60; both x[1] and x[3] are y[1] - 1.
      Dense factor = Dense::identity(order, order), b(1, order, 1);
      factor(1, 0) = -0x1p-60, factor(1, 2) = factor(3, 1) = 1;
      Call call = solveInOrder(name, order, layout);
      call.write("src1", factor);
      call.write("src2", b);
      call.run({.x87Precision = 64});
      const bool rounds = contiguous && order == 6 && !matches(name, ".*mva.*");
      EXPECT_EQ(call.read("dst")(0, 1), rounds ? 0 : 0x1p-60);
      EXPECT_EQ(call.read("dst")(0, 3), -0x1p-60);
    }
  });
}

TEST(LUBackSubst, OnlyTheGeneralStandardFormsRoundTheirBackSums) {
  // Row 0 of order 8 has three pairs of terms and an odd one. Rounding the sum loses the 2^-60.
  constexpr double tiny = 0x1p-60;
  const struct {
    std::vector<double> terms;
    double b, ifRounded;
  } cases[] = {{{0, 0, 0, 0, tiny, 1, -1}, 0, 0},
               {{1, 0, 0, 0, 0, 0, tiny}, 1, 0},
               {{tiny, 1, 0, 0, 0, -1, 0}, 0, -tiny}};
  forEachKernel("LUBackSubst_.*64f.*", [&](const std::string& name, Layout layout,
                                           bool contiguous) {
    for (const auto& [terms, b0, ifRounded] : cases) {
      Dense factor = Dense::identity(8, 8), b(1, 8, 1);
      std::ranges::copy(terms, &factor(0, 1));
      b(0, 0) = b0;
      Call call = solveInOrder(name, 8, layout);
      call.write("src1", factor);
      call.write("src2", b);
      call.run({.x87Precision = 64});
      EXPECT_EQ(call.read("dst")(0, 0), !contiguous && name.ends_with("64f") ? ifRounded : -tiny);
    }
  });
}

TEST(LUBackSubst, Orders3To6KeepTheWideExponentBetweenRows) {
  forEachKernel("LUBackSubst_.*64f.*", [](const std::string& name, Layout layout, bool) {
    Call call = solveInOrder(name, 3, layout);
    call.write("src1", {{1, 0, 0}, {0x1p600, 0x1p600, 0}, {0, 0, 1}});
    call.write("src2", {{0x1p600, 0, 1}});
    call.run();
    EXPECT_EQ(call.read("dst"), (Dense{{0x1p600, -0x1p600, 1}}));
  });
}

TEST(LUBackSubst, LoopsFormTheLastUnknownOnTheSSEUnit) {
  forEachKernel("LUBackSubst_.*64f.*", [](const std::string& name, Layout layout, bool) {
    Call call = solveInOrder(name, 2, layout);
    call.write("src1", {{3, 0}, {0, 3}});
    call.write("src2", {{5, 5}});
    call.run({.x87Precision = 24});
    EXPECT_EQ(call.read("dst"), (Dense{{5.0f / 3, 5.0 / 3}}));
  });
}

TEST(LUBackSubst, TwoNaNsInOneX87SubstitutionGiveTheX87NaN) {
  // y[0] is a NaN of b and L(1, 0) another: they meet in the term of y[1], and the x87 unit, which
  // keeps the NaN of the larger payload whatever their order and signs, carries it into every
  // unknown. SSE would keep its first operand, the NaN of y[0] in x[0].
  const uint64_t largerBits = 0xFFF8000000000002;
  forEachKernel("LUBackSubst_.*64f.*", [&](const std::string& name, Layout layout, bool) {
    for (const int n : {3, 4, 6}) {
      for (const auto& [inB, inL] : nanPairs) {
        Call call = solveInOrder(name, Sizes(n).with("count", 1), layout);
        Dense factor = Dense::identity(n, n), b(1, n, 1);
        factor(1, 0) = inL;
        b(0, 0) = inB;
        call.write("src1", factor);
        call.write("src2", b);
        for (const Controls controls : {Controls{}, {.x87Precision = 64}, {.flushToZero = true}}) {
          call.scribble("dst", 7);
          ASSERT_EQ(call.run(controls), vokOk);
          for (int i = 0; i < n; ++i) {
            uint64_t bits;
            std::memcpy(&bits, call.address("dst", 0, 0, i), sizeof bits);
            EXPECT_EQ(bits, largerBits) << "order " << n << ", x[" << i << "]";
          }
        }
      }
    }
  });
}

}  // namespace
}  // namespace vokm::test
