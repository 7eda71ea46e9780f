#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "support/faults.h"
#include "support/model.h"
#include "support/spacing.h"

namespace vokm::test {
namespace {

using enum Spacing;
using Elements = std::vector<double>;

void verifyCrossProduct(const Call& call, int k) {
  const Elements a = call.read("src1", k).at, b = call.read("src2", k).at;
  const Dense expected = {
      {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
  expectNear(call.read("dst", k), expected, 2 * call.epsilon());
}

void verifyDotProduct(const Call& call, int k) {
  const Dense expected = call.read("src1", k) * call.read("src2", k).transposed();
  expectNear(call.read("dst", k), expected, 2 * call.size("len") * call.epsilon());
}

void verifyNorm(const Call& call, int k) {
  const Dense a = call.read("src", k);
  const double expected = std::sqrt((a * a.transposed())(0, 0));
  expectNear(call.read("dst", k), {{expected}}, 2 * a.cols * call.epsilon());
}

const bool cross = addModel({"CrossProduct_.*", verifyCrossProduct});
const bool dot = addModel({"DotProduct_.*", verifyDotProduct});
const bool norm = addModel({"L2Norm_.*", verifyNorm});

/// Expects `expected` as element 0 of every result, in each matching export and spacing. A norm
/// takes `a`, and the others `a` and `b`.
void expectResult(const std::string& pattern, Spacing spacing, const Elements& a, const Elements& b,
                  double expected, Controls controls = {}) {
  for (const auto& [name, layout] : kernelsMatching(pattern, spacing)) {
    Call call(name, Sizes(a.size()).with("count", 7), layout);
    call.write(call.info.operands[0].name, Dense::row(a));
    if (call.info.has("src2")) call.write("src2", Dense::row(b));
    ASSERT_EQ(call.run(controls), vokOk);
    for (int k = 0; k < call.count(); ++k) {
      ASSERT_EQ(Dense{{call.read("dst", k)(0, 0)}}, Dense{{expected}})
          << name << ", length " << a.size() << ", gap " << layout.elemGap;
    }
  }
}

/// The dot product with a vector of ones.
void expectSum(const std::string& pattern, Spacing spacing, const Elements& terms, double expected,
               Controls controls = {}) {
  expectResult("DotProduct_" + pattern, spacing, terms, Elements(terms.size(), 1), expected,
               controls);
}

void expectNorm(const std::string& pattern, Spacing spacing, const Elements& a, double expected) {
  expectResult("L2Norm_" + pattern, spacing, a, {}, expected);
}

Elements withZeros(Elements front, int length) {
  front.resize(length);
  return front;
}

TEST(VectorAlgebra, OrdersOfChecks) {
  const char* const all = "nulls count sizes elementPointers strides shifts";
  expectOrderOfChecks("CrossProduct_.*|(DotProduct|L2Norm)_va.*", all);
  expectOrderOfChecks("(DotProduct_vv|L2Norm_v)_.*", "nulls sizes strides shifts");
}

TEST(VectorAlgebra, ASingleResultMayReplaceAnElementOfItsSource) {
  for (const std::string& name : exportsMatching("(DotProduct_vv|L2Norm_v)_.*")) {
    for (const int length : {2, 5, 19}) {
      Call apart(name, length), inPlace(name, length);
      inPlace.argument("dst") = inPlace.address(inPlace.info.operands[0].name, 0, 0, length - 1);
      apart.run();
      inPlace.run();
      EXPECT_EQ(inPlace.read("dst"), apart.read("dst")) << name << ", length " << length;
    }
  }
}

TEST(CrossProduct, AnArrayMayBeReplacedByItsResults) {
  for (const auto& [name, layout] : kernelsMatching("CrossProduct_(vav|vva|vava)_.*", either)) {
    for (const char* source : {"src1", "src2"}) {
      Call apart(name, 3, layout), inPlace(name, 3, layout);
      if (!apart.info.operand(source).isArray) continue;
      inPlace.alias("dst", source);
      apart.run();
      inPlace.run();
      for (const int k : {0, 1}) EXPECT_EQ(inPlace.read("dst", k), apart.read("dst", k)) << name;
    }
  }
}

TEST(CrossProduct, RoundsItsProductsOnlyForAdjacent64fElements) {
  const double x = 1 + 0x1p-12;
  expectResult("CrossProduct_.*32f.*", either, {0, x, 1}, {0, 1, x}, 0x1p-11 + 0x1p-24);
  const Elements huge = {0, 0x1p600, 0x1p600};
  expectResult("CrossProduct_.*64f.*", adjacent, huge, huge, NAN);
  expectResult("CrossProduct_.*64f.*", scattered, huge, huge, +0.0);
}

// Products beyond the range of the element type cancel only where they are not rounded to it.
TEST(DotProduct, RoundsItsProductsByKernelAndLength) {
  for (const int n : {2, 3, 4, 5, 6, 7}) {
    const auto expect = [&](const char* pattern, Spacing spacing, double huge, bool rounds) {
      expectResult(std::string("DotProduct_") + pattern, spacing, withZeros({huge, huge}, n),
                   withZeros({huge, -huge}, n), rounds ? NAN : 0);
    };
    const bool loops = n < 3 || n > 6;
    expect(".*32f.*", adjacent, 0x1p100, loops);
    expect("(vv|vava)_32f.*|vav_32f_P", scattered, 0x1p100, loops);
    expect("vav_32f(_L)?", scattered, 0x1p100, loops || n == 3);
    expect("vv_64f", adjacent, 0x1p600, true);
    expect("va.*64f.*", adjacent, 0x1p600, !loops);
    expect(".*64f.*", scattered, 0x1p600, false);
  }
}

// A small term survives only if it is added after the two great ones have cancelled.
TEST(DotProduct, OrdersItsTermsByKernelAndLength) {
  constexpr double g = 0x1p70;
  const struct {
    Elements terms;
    double ascending, rotated, paired;
  } cases[] = {{{g, -g, 1}, 1, 1, 1},           {{g, 1, -g, 2}, 2, 2, 3},
               {{g, 1, -g, 2, 4}, 6, 2, 7},     {{g, 1, -g, 2, 4, 8}, 14, 2, 11},
               {{1, 2, g, 4, -g, 8}, 8, 4, 15}, {{1, 2, 4, 8, g, -g}, 0, 15, 0}};
  for (const auto& [terms, ascending, rotated, paired] : cases) {
    expectSum(".*32f.*", adjacent, terms, ascending);
    expectSum(".*_P", scattered, terms, ascending);
    expectSum(".*f(_L)?", scattered, terms, rotated);
    expectSum(".*64f.*", adjacent, terms, paired);
  }
  expectSum(".*", either, {g, 1, -g, 2, 4, 8, 16}, 30);
}

TEST(DotProduct, NegativeZerosStayNegativeUnlessAZeroIsAdded) {
  for (const int n : {1, 3, 4, 5, 6, 7, 19}) {
    const Elements terms(n, -0.0);
    const double ifShort = n >= 3 && n <= 6 ? -0.0 : +0.0;
    expectSum(".*", adjacent, terms, ifShort);
    expectSum("vv_.*", scattered, terms, ifShort);
    expectSum("vav_..f(_L)?", scattered, terms, n == 3 ? -0.0 : +0.0);
    expectSum("vav_..f_P|vava_.*", scattered, terms, +0.0);
  }
  // The zero is added before the sum is stored, so an underflow keeps its sign.
  expectResult("DotProduct_.*32f.*", either, {0x1p-100, 0, 0, 0}, {-0x1p-100, 0, 0, 0}, -0.0);
  expectResult("DotProduct_.*64f.*", scattered, {0x1p-600, 0, 0, 0}, {-0x1p-600, 0, 0, 0}, -0.0);
}

TEST(DotProduct, X87SumsFollowThePrecisionOfTheThread) {
  const Elements terms = {1, 0x1p-53, 0x1p-53, -1};
  expectSum(".*64f.*", scattered, terms, 0, {.x87Precision = 53});
  expectSum(".*64f.*", scattered, terms, 0x1p-52, {.x87Precision = 64});
  // Products of floats are exact in binary64 too, but its sums round at 53 bits.
  const Elements singles = {1, 0x1p-24, 0x1p-54, 0};
  expectSum(".*32f.*", either, singles, 1, {.x87Precision = 53});
  expectSum(".*32f.*", either, singles, 1 + 0x1p-23, {.x87Precision = 64});
}

// A single 32f dot product of 3 to 6 terms sums on the x87 unit, which keeps, of two NaNs, the one
// of the larger payload, whatever their order and signs.
TEST(DotProduct, TwoNaNsInOneSingleSumGiveTheX87NaN) {
  const double smaller = std::bit_cast<double>(0x7FF8000020000000);  // 0x7FC00001 as a float
  const double larger = -std::bit_cast<double>(0x7FF8000040000000);  // 0xFFC00002
  for (const int n : {3, 4, 5, 6}) {
    for (const auto& [first, second] : {std::pair{smaller, larger}, {larger, smaller}}) {
      Call call("vokmDotProduct_vv_32f", n);
      Dense a(1, n, 1), b(1, n, 1);
      a(0, 0) = first, a(0, n - 1) = second;
      call.write("src1", 0, a);
      call.write("src2", 0, b);
      for (const Controls controls : {Controls{}, {.x87Precision = 64}, {.flushToZero = true}}) {
        ASSERT_EQ(call.run(controls), vokOk);
        uint32_t bits;
        std::memcpy(&bits, call.address("dst", 0, 0, 0), sizeof bits);
        EXPECT_EQ(bits, 0xFFC00002) << "order " << n;
      }
    }
  }
}

// A one followed by terms that it swallows singly: the result counts those summed apart from it.
TEST(VectorAlgebra, LongSumsTakeTheirSpanFromTheAddressOfTheLastSource) {
  const struct {
    const char* name;
    double small;
    int length, offset;
    double expected;
  } cases[] = {{"vokmDotProduct_vv_32f", 0x1p-24, 10, 0, 1},
               {"vokmDotProduct_vv_32f", 0x1p-24, 11, 0, 1 + 0x1p-21},
               {"vokmDotProduct_vv_32f", 0x1p-24, 11, 4, 1 + 0x3p-23},
               {"vokmDotProduct_vv_32f", 0x1p-24, 11, 2, 1},
               {"vokmDotProduct_vava_32f", 0x1p-24, 11, 0, 1},
               {"vokmDotProduct_vv_64f", 0x1p-53, 8, 0, 1},
               {"vokmDotProduct_vv_64f", 0x1p-53, 9, 0, 1 + 0x1p-50},
               {"vokmDotProduct_vv_64f", 0x1p-53, 9, 8, 1 + 0x3p-52},
               {"vokmDotProduct_vv_64f", 0x1p-53, 9, 4, 1},
               {"vokmL2Norm_v_32f", 0x1p-12, 10, 0, 1},
               {"vokmL2Norm_v_32f", 0x1p-12, 11, 12, 1 + 0x1p-22},
               {"vokmL2Norm_v_32f", 0x1p-12, 11, 4, 1 + 0x1p-23},
               {"vokmL2Norm_va_32f", 0x1p-12, 11, 0, 1},
               {"vokmL2Norm_v_64f", 0x1p-27, 8, 0, 1},
               {"vokmL2Norm_v_64f", 0x1p-27, 16, 0, 1 + 0x1p-52}};
  for (const auto& [name, small, length, offset, expected] : cases) {
    Call call(name, length, {.offset = offset}, {{"src1", layouts::packed}});
    Dense a(1, length, small);
    a(0, 0) = 1;
    call.write(call.info.operands[0].name, a);
    if (call.info.has("src2")) call.fill("src2", 1);
    call.run();
    EXPECT_EQ(call.read("dst"), Dense{{expected}}) << name << ", " << length << " at " << offset;
  }
}

TEST(L2Norm, SquaresOverflowAndUnderflowExceptOnTheX87Unit) {
  for (const int n : {2, 3, 6, 7}) {
    const Elements huge = withZeros({0x1p600}, n);
    expectNorm(".*32f.*", either, withZeros({0x1p70}, n), INFINITY);
    expectNorm(".*32f.*", either, withZeros({-0x1p-80}, n), +0.0);
    expectNorm("v_64f", adjacent, huge, INFINITY);
    expectNorm("va_64f.*", adjacent, huge, n == 3 || n == 6 ? INFINITY : 0x1p600);
    expectNorm(".*64f.*", scattered, huge, 0x1p600);
  }
}

TEST(L2Norm, ShortAdjacent64fSumsKeepEvenAndOddElementsApart) {
  std::mt19937 generator;
  for (int trial = 0; trial < 80; ++trial) {
    const Elements a = Dense::random(1, 3 + trial % 4, generator).at;
    double ascending = 0, byParity[2] = {};
    for (size_t j = 0; j < a.size(); ++j) {
      const double square = a[j] * a[j];
      ascending += square;
      byParity[j % 2] += square;
    }
    expectNorm(".*64f.*", adjacent, a, std::sqrt(byParity[0] + byParity[1]));
    expectNorm(".*64f.*", scattered, a, std::sqrt(ascending));
  }
}

}  // namespace
}  // namespace vokm::test
