#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/faults.h"
#include "support/model.h"
#include "support/packed_paths.h"
#include "support/spacing.h"

namespace vokm::test {
namespace {

using enum Spacing;

void verifyTrace(const Call& call, int k) {
  const Dense m = call.read("src", k);
  double expected = 0;
  for (int i = 0; i < m.rows; ++i) expected += m(i, i);
  expectNear(call.read("dst", k), {{expected}}, 2 * m.rows * call.epsilon());
}

void verifyNorm(const Call& call, int k) {
  const Dense all = Dense::row(call.read("src", k).at);
  const double expected = std::sqrt((all * all.transposed())(0, 0));
  expectNear(call.read("dst", k), {{expected}}, 2 * all.cols * call.epsilon());
}

const bool trace = addModel({"Trace_.*", verifyTrace});
const bool norm = addModel({"FrobNorm_.*", verifyNorm});

Sizes shapeOf(const Dense& m) { return Sizes(m.cols).with("height", m.rows).with("count", 5); }

/// Expects `expected` from every copy of m, in each matching export and spacing.
void expectResult(const std::string& pattern, Spacing spacing, const Dense& m, double expected,
                  VokResult status = vokOk) {
  for (const auto& [name, layout] : kernelsMatching(pattern, spacing)) {
    SCOPED_TRACE(testing::Message() << name << ", gap " << layout.elemGap << m);
    Call call(name, shapeOf(m), layout);
    call.write("src", m);
    EXPECT_EQ(call.run(), status);
    for (int k = 0; k < call.count(); ++k) ASSERT_EQ(call.read("dst", k), Dense{{expected}});
  }
}

/// A matrix whose diagonal starts with these elements and goes on with zeros. The rest is NaN.
Dense withDiagonal(std::vector<double> diagonal, int order) {
  diagonal.resize(order);
  Dense m(order, order, NAN);
  for (int i = 0; i < order; ++i) m(i, i) = diagonal[i];
  return m;
}

/// A matrix with one value in its first element and another in all the rest.
Dense leading(double first, double rest, int rows, int cols) {
  Dense m(rows, cols, rest);
  m(0, 0) = first;
  return m;
}

TEST(Reductions, OrdersOfChecks) {
  expectOrderOfChecks("Trace_ma_.*|FrobNorm_ma_64f.*",
                      "nulls count sizes elementPointers strides shifts");
  expectOrderOfChecks("(Trace|FrobNorm)_m_.*|FrobNorm_ma_32f.*",
                      "nulls count sizes strides shifts");
}

TEST(Trace, NeedsNoPointerOffTheDiagonalButChecksTheFirstRowOfAnArray) {
  for (const std::string& name : exportsMatching("Trace_.*_P")) {
    for (const int order : {2, 3}) {
      Call call(name, order);
      std::vector<std::byte*> table(order * order);
      for (int i = 0; i < order; ++i) table[i * (order + 1)] = call.address("src", 0, i, i);
      const bool isArray = call.info.has("count");
      call.argument("src") = table.data();
      EXPECT_EQ(call.run(), isArray ? vokErrNullPtr : vokOk) << name;
      for (int i = 1; i < order; ++i) table[i] = table[0];
      EXPECT_EQ(call.run(), vokOk) << name;
    }
  }
}

// The one survives only if it is added after the two great elements have cancelled.
TEST(Trace, StartsAtTheFifthElementByKernelAndOrder) {
  for (const int order : {5, 6, 7}) {
    const Dense m = withDiagonal({0x1p70, -0x1p70, 0, 0, 1}, order);
    const auto expect = [&](const char* pattern, Spacing spacing, bool rotates) {
      expectResult(pattern, spacing, m, rotates ? 0 : 1);
    };
    expect("Trace_(m_32f|ma_32f_L)", either, order < 7);
    expect("Trace_(m_64f|ma_64f_L)", scattered, order < 7);
    expect("Trace_ma_32f", either, order == 6);
    expect("Trace_ma_64f", scattered, order == 6);
    expect("Trace_.*64f.*", adjacent, false);
    expect("Trace_.*_P", scattered, false);
  }
  const Dense m = withDiagonal({1, 2, 4, 8, 0x1p70, -0x1p70}, 6);
  expectResult("Trace_.*f(_L)?", scattered, m, 15);
}

TEST(Trace, RoundsAndStartsItsSumByKernelAndOrder) {
  for (const int order : {3, 4, 5, 6, 7}) {
    const bool loops = order == 7;
    const Dense huge = withDiagonal({1e308, 1e308, -1e308}, order);
    expectResult("Trace_.*32f.*", either, withDiagonal({0x1p24, 1, -0x1p24}, order), loops ? 0 : 1);
    expectResult("Trace_.*64f.*", adjacent, huge, loops ? 1e308 : INFINITY);
    expectResult("Trace_.*64f.*", scattered, huge, 1e308);
    expectResult("Trace_.*", either, Dense(order, order, -0.0), loops ? +0.0 : -0.0);
  }
}

// Objects side by side are summed in binary64 only where the controls give that the bits of the
// x87 unit: in every state each result is that of the pointer kernel, which sums on that unit
// alone.
TEST(Trace, ObjectsSideBySideGiveTheBitsOfTheX87Unit) {
  constexpr int count = 2 * 64 + 5;
  const double diagonal[] = {
      NAN,     std::numeric_limits<double>::signaling_NaN(), -INFINITY, 0x1p-140, 0x1p127, -0x1p127,
      0x1p-126};
  for (const int n : {3, 4}) {
    std::mt19937 generator(n);
    Call onX87("vokmTrace_ma_32f_P", Sizes(n).with("count", count), layouts::strided);
    for (int k = 0; k < count; ++k) {
      Dense m = withSpecials(k % specialKinds, n, n, generator);
      if (k % 3 == 1) m(k % n, k % n) = diagonal[k % std::size(diagonal)];
      onX87.write("src", k, m);
    }
    for (const auto& [name, layout] : kernelsMatching("Trace_ma_32f", Spacing::either)) {
      Call call(name, Sizes(n).with("count", count), layout);
      for (int k = 0; k < count; ++k) call.write("src", k, onX87.read("src", k));
      for (const Controls& controls : everyControlState()) {
        SCOPED_TRACE(testing::Message() << name << " order " << n << ", " << controls);
        scribbleOver(call, {"dst"});
        scribbleOver(onX87, {"dst"});
        ASSERT_EQ(call.run(controls), vokOk);
        ASSERT_EQ(onX87.run(controls), vokOk);
        for (int k = 0; k < count; ++k) {
          ASSERT_EQ(call.bytes("dst", k), onX87.bytes("dst", k))
              << "object " << k << call.read("dst", k) << " on the x87 unit "
              << onX87.read("dst", k);
        }
      }
    }
  }
}

TEST(FrobNorm, TestsForZeroByKernelAndShape) {
  const auto cases = {std::pair{1, 1}, {3, 3}, {4, 3}, {3, 4}, {5, 5}, {1, 6}, {4, 7}};
  for (const auto& [rows, cols] : cases) {
    const Dense tiny = leading(0x1p-30, 0, rows, cols), invalid = leading(NAN, 1, rows, cols);
    const auto expect = [&](const char* pattern, Spacing spacing, bool tests) {
      const VokResult status = tests ? vokWarnZeroNorm : vokOk;
      expectResult(pattern, spacing, tiny, tests ? 0 : 0x1p-30, status);
      expectResult(pattern, spacing, invalid, tests ? 0 : NAN, status);
    };
    const bool is3x3 = rows == 3 && cols == 3, isUnrolled = is3x3 || (cols >= 4 && cols <= 6);
    expect("FrobNorm_m_32f.*", either, true);
    expect("FrobNorm_m_64f", either, false);
    expect("FrobNorm_ma_(..f|32f_L)", either, !isUnrolled);
    expect("FrobNorm_ma_64f_L", adjacent, !isUnrolled);
    expect("FrobNorm_ma_64f_L", scattered, !isUnrolled && cols != 3);
    expect("FrobNorm_ma_..f_P", scattered, !is3x3);
    expectResult("FrobNorm_m_64f_P", scattered, tiny, 0, vokWarnZeroNorm);
    expectResult("FrobNorm_m_64f_P", scattered, invalid, NAN);
  }
}

TEST(FrobNorm, ASumOfExactlyEpsilonPasses) {
  expectResult("FrobNorm_.*32f.*", either, {{0x1p-12, 0x1p-12}}, std::sqrt(0x1p-23f));
  expectResult("FrobNorm_.*32f.*", either, {{0x1p-12, 0x0.FFFFp-12}}, 0, vokWarnZeroNorm);
  expectResult("FrobNorm_.*64f.*", either, {{0x1p-26}}, 0x1p-26);
  expectResult("FrobNorm_(ma_64f.*|m_64f_P)", either, {{0x0.FFFFp-26}}, 0, vokWarnZeroNorm);
}

TEST(FrobNorm, AWarningDoesNotEndAnArray) {
  for (const std::string& name : exportsMatching("FrobNorm_ma_.*")) {
    Call call(name, Sizes(7).with("count", 3));
    call.fill("src", 1);
    call.write("src", 1, Dense(7, 7));
    EXPECT_EQ(call.run(), vokWarnZeroNorm) << name;
    for (const int k : {0, 1, 2}) EXPECT_EQ(call.read("dst", k)(0, 0), k == 1 ? 0 : 7) << name;
  }
}

TEST(FrobNorm, SquaresOverflowExceptOnTheX87Unit) {
  for (const int order : {2, 3, 4, 7}) {
    const Dense huge(order, order, 0x1p600);
    const bool loops = order == 2 || order == 7;
    expectResult("FrobNorm_.*32f.*", either, Dense(order, order, 1e20), INFINITY);
    expectResult("FrobNorm_m_64f", adjacent, huge, order * 0x1p600);
    expectResult("FrobNorm_ma_64f.*", adjacent, huge, loops ? INFINITY : order * 0x1p600);
    expectResult("FrobNorm_.*64f.*", scattered, huge, order * 0x1p600);
  }
}

// The first square swallows each later one singly: the result counts those summed apart from it.
TEST(FrobNorm, GroupsItsSquaresByKernelShapeAndAddress) {
  const char* const byStrides = "FrobNorm_ma?_32f(_L)?";
  const struct {
    const char* pattern;
    int rows, cols;
    Layout layout;
    double expected;
  } cases[] = {{byStrides, 2, 8, {}, 4096 + 0x3p-11},
               {byStrides, 1, 16, {.offset = 4}, 4096 + 0x1p-10},
               {byStrides, 1, 16, {.offset = 2}, 4096},
               {byStrides, 1, 16, {.elemGap = 1}, 4096},
               {byStrides, 2, 8, {.rowGap = 8}, 4096},
               {byStrides, 2, 16, {.rowGap = 1}, 4096 + 0x3p-10},
               {byStrides, 4, 4, {}, 4096},
               {"FrobNorm_m_32f", 8, 4, {}, 4096 + 0x7p-11},
               {"FrobNorm_ma_32f(_L)?", 8, 4, {}, 4096},
               {"FrobNorm_ma?_32f_P", 4, 4, {}, 4096 + 0x3p-11},
               {"FrobNorm_m_32f_P", 3, 3, {}, 4096 + 0x1p-10},
               {"FrobNorm_ma_32f_P", 3, 3, {}, 4096},
               {"FrobNorm_ma_64f(_L)?", 1, 8, {}, 0x1p27},
               {"FrobNorm_ma_64f(_L)?", 2, 8, {}, 0x1p27 + 0x1p-25},
               {"FrobNorm_m_64f", 2, 8, {}, 0x1p27}};
  for (const auto& [pattern, rows, cols, layout, expected] : cases) {
    for (const std::string& name : exportsMatching(pattern)) {
      const Dense m = leading(matches(name, ".*32f.*") ? 4096 : 0x1p27, 1, rows, cols);
      Call call(name, shapeOf(m), layout);
      call.write("src", m);
      call.run();
      EXPECT_EQ(call.read("dst"), Dense{{expected}}) << name << ", " << rows << " x " << cols;
    }
  }
}

/// A sum of two squares of NaNs sends its object to the x87 unit, at each place of a check of 256
/// norms stored as they are formed, and of 32 held for it.
TEST(FrobNorm, TwoNaNsInOneSumGiveTheX87NaNAtEachPlaceOfACheck) {
  for (const auto& [name, layout] : kernelsMatching("FrobNorm_ma_64f(_P|_L)?", Spacing::either)) {
    for (const int n : {3, 4, 6}) {
      for (const auto& [first, second] : nanPairs) {
        Dense a = Dense::identity(n, n);
        a(0, 0) = first, a(n - 1, n - 1) = second;
        expectAsAloneAtEachPlace(name, n, 260, layout, {a}, {0, 1, 2, 31, 100, 255, 256});
      }
    }
  }
}

/// A matrix alone in an array is summed as a matrix alone is, in the same order: of doubles on the
/// x87 unit, of floats over SSE. The elements span many binades, so that another order rounds
/// otherwise, and their sums lie far above the epsilon that the form for one float matrix tests.
TEST(FrobNorm, AMatrixAloneInAnArrayIsSummedAsOneAlone) {
  std::mt19937 generator(34);
  std::uniform_int_distribution<int> binade(-30, 30);
  for (const char* type : {"32f", "64f"}) {
    for (const int n : {3, 4, 6}) {
      for (int trial = 0; trial < 20; ++trial) {
        Dense a = Dense::random(n, n, generator);
        for (int i = 0; i < n * n; ++i)
          a(i / n, i % n) = std::ldexp(a(i / n, i % n), binade(generator));
        a(0, 0) = 1;
        Call one("vokmFrobNorm_m_" + std::string(type), Sizes(n).with("height", n));
        Call alone("vokmFrobNorm_ma_" + std::string(type),
                   Sizes(n).with("height", n).with("count", 1));
        one.write("src", 0, a);
        alone.write("src", 0, a);
        for (const Controls controls : everyControlState()) {
          one.scribble("dst", 1);
          alone.scribble("dst", 2);
          ASSERT_EQ(one.run(controls), vokOk);
          ASSERT_EQ(alone.run(controls), vokOk);
          EXPECT_EQ(alone.bytes("dst"), one.bytes("dst")) << type << ": " << a << ", " << controls;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vokm::test
