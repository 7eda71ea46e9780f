#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <numeric>

#include "support/conditioned.h"
#include "support/faults.h"
#include "support/model.h"
#include "support/packed_paths.h"
#include "support/square.h"

namespace vokm::test {
namespace {

/// Random elements and a heavy permutation: well-conditioned, and in need of pivoting.
void makeRegular(Call& call, int k) {
  Dense a = call.read("src", k);
  for (int r = 0; r < a.rows; ++r) a(r, (r + k) % a.rows) += a.rows + 1;
  call.write("src", k, a);
}

void expectInverse(const Call& call, int k) {
  const Dense a = call.read("src", k);
  expectNear(a * call.read("dst", k), Dense::identity(a.rows, a.rows), 512 * call.epsilon());
}

const bool invert = addModel({"Invert_.*", expectInverse, makeRegular});

/// One of the 16 kernels, by the export and the layout that reach it.
struct Path {
  std::string name;
  Layout layout;

  bool isDouble() const { return exportNamed(name).elementSize() == 8; }
  bool byBlocks() const { return matches(name, ".*64f(_L)?") && layout.elemGap == 0; }
  bool hasBandTest() const { return byBlocks() && name.ends_with("_L"); }
  bool roundsMaximum() const { return byBlocks() || matches(name, ".*ma_64f.*"); }
  double epsilon() const { return isDouble() ? 0x1p-52 : 0x1p-23; }

  /// An array fills a pack and leaves one matrix over.
  Call callWith(const Dense& a) const {
    Call call(name, Sizes(a.rows).with("count", 5), layout);
    call.write("src", a);
    return call;
  }

  /// Expects the same bits for every matrix of an array.
  Dense inverseOf(const Dense& a) const {
    Call call = callWith(a);
    EXPECT_EQ(call.run(), vokOk) << a;
    for (int k = 1; k < call.count(); ++k) EXPECT_EQ(call.read("dst", k), call.read("dst"));
    return call.read("dst");
  }

  void expectInverted(const Dense& a) const {
    expectNear(a * inverseOf(a), Dense::identity(a.rows, a.rows), 512 * epsilon());
  }

  void expectSingular(const Dense& a) const {
    Call call = callWith(a);
    EXPECT_EQ(call.run(), vokErrSingular) << a;
    for (int k = 0; k < call.count(); ++k) EXPECT_TRUE(call.untouched("dst", k)) << a;
  }
};

std::vector<Path> allPaths() {
  std::vector<Path> paths;
  for (const std::string& name : exportsMatching("Invert_.*")) {
    paths.push_back({name, layouts::strided});
    if (!name.ends_with("_P")) paths.push_back({name, layouts::padded});
  }
  return paths;
}

class Invert : public testing::TestWithParam<Path> {
 protected:
  const Path& path = GetParam();
  const double e = path.epsilon();
};

INSTANTIATE_TEST_SUITE_P(All, Invert, testing::ValuesIn(allPaths()), [](const auto& test) {
  return test.param.name + (test.param.layout.elemGap ? "_strided" : "_contiguous");
});

TEST(InvertArguments, OrderOfChecks) {
  expectOrderOfChecks("Invert_m_.*", "nulls sizes strides shifts");
  expectOrderOfChecks("Invert_ma_.*", "nulls count sizes elementPointers strides shifts");
}

TEST_P(Invert, InvertsRandomMatricesAndPermutationsOfEveryOrder) {
  std::mt19937 generator;
  for (int n = 1; n <= 10; ++n) {
    std::vector<int> columns(n);
    std::iota(columns.begin(), columns.end(), 0);
    for (int trial = 0; trial < (n == 5 || n == 6 ? 30 : 2); ++trial) {
      std::ranges::shuffle(columns, generator);
      Dense permutation(n, n);
      for (int r = 0; r < n; ++r) permutation(r, columns[r]) = 1;
      expectNear(path.inverseOf(permutation), permutation.transposed(), 0);
      path.expectInverted(2 * permutation + 1.0 / n * Dense::random(n, n, generator));
    }
  }
}

TEST_P(Invert, TheZerosOfTheIdentityHaveTheirSigns) {
  // '-' marks a negative zero.
  const char* const byMinors[] = {"1- -1", "1-. -1- .-1", "1-.- -1-. .-1- -.-1",
                                  "1-.-. -1-.- .-1-. .-.1. -.-.1",
                                  "1-.-.- -1-.-. .-1-.- .-.1.- -.-.1. .-.-.1"};
  const char* const byBlocks[] = {"1- -1", "1.. .1. ..1", "1-.- -1-. .-1- -.-1",
                                  "1.... .1... ..1.. ...1. ....1",
                                  "1..... .1.... ..1-.- ..-1-. ...-1- ..-.-1"};
  for (int n = 2; n <= 6; ++n) {
    const char* const picture = (path.byBlocks() ? byBlocks : byMinors)[n - 2];
    Dense expected = Dense::identity(n, n);
    for (int i = 0; i < n * n; ++i) {
      if (picture[i + i / n] == '-') expected.at[i] = -0.0;
    }
    EXPECT_EQ(path.inverseOf(Dense::identity(n, n)), expected);
  }
}

TEST_P(Invert, PivotsMayEqualEpsilonButTheLastElementMayNot) {
  for (const int n : {1, 2, 7}) {
    std::vector<double> diagonal(n, 1);
    for (const double last : {e, -0.0, double{NAN}}) {
      diagonal.back() = last;
      path.expectSingular(identityStartingWith(n, diagonal));
    }
    diagonal.back() = e * (1 + e);
    path.expectInverted(identityStartingWith(n, diagonal));
    path.expectSingular(identityStartingWith(n, {e * (1 - e)}));
    if (n > 1) path.expectInverted(identityStartingWith(n, {e}));
  }
  EXPECT_EQ(path.inverseOf(Dense(1, 1, INFINITY)), Dense(1, 1, 0));
}

TEST_P(Invert, DeterminantsMayEqualTheirThreshold) {
  const double threshold = path.hasBandTest() ? 1e-15 : e;
  for (int n = 3; n <= 6; ++n) {
    // The small element lies in the leading block, and then in its complement.
    for (std::vector<double> diagonal : {std::vector{-threshold}, {1, 1, threshold}}) {
      path.expectInverted(identityStartingWith(n, diagonal));
      diagonal.back() *= 1 - e;
      path.expectSingular(identityStartingWith(n, diagonal));
    }
    const Dense withNaN = identityStartingWith(n, {1, 1, NAN});
    if (path.hasBandTest()) {
      EXPECT_TRUE(std::isnan(path.inverseOf(withNaN)(0, 0)));
    } else {
      path.expectSingular(withNaN);
    }
  }
}

TEST_P(Invert, ANaNOrAnInfinityIsSingularUnlessTheBandTestPassesIt) {
  // Every test but the band one fails a NaN determinant. The band test passes it, as the leading
  // block's condition passes a NaN, and the NaN reaches every element. An infinity in the leading
  // block of order 5 or 6 gives the block's inverse a NaN, infinity times zero, which the
  // complement takes over. At order 2 the elimination's multiplier divides two NaNs.
  for (const auto& [first, second] : nanPairs) path.expectSingular({{first, 1}, {second, 1}});
  for (int n = 3; n <= 6; ++n) {
    for (const double x : {double(NAN), double(INFINITY), -double(INFINITY)}) {
      if (std::isinf(x) && n < 5) continue;
      for (const auto& [r, c] : {std::pair{0, 0}, {0, 1}, {1, 1}}) {
        Dense a = Dense::identity(n, n);
        a(r, c) = x;
        if (path.hasBandTest()) {
          EXPECT_EQ(path.inverseOf(a), Dense(n, n, NAN)) << a;
        } else {
          path.expectSingular(a);
        }
      }
    }
  }
}

TEST_P(Invert, ASingularMatrixEndsAnArrayAndOnlyEliminationUsesTheBuffer) {
  for (int n = 1; n <= 7; ++n) {
    for (const int singular : {0, 3, 6}) {
      Call call(path.name, Sizes(n).with("count", 9), path.layout);
      if (singular >= call.count()) continue;
      for (int k = 0; k < call.count(); ++k) makeRegular(call, k);
      call.write("src", singular, Dense(n, n, n > 1));
      EXPECT_EQ(call.run(), vokErrSingular);
      for (int k = 0; k < singular; ++k) expectInverse(call, k);
      for (int k = singular; k < call.count(); ++k) EXPECT_TRUE(call.untouched("dst", k));
      EXPECT_EQ(call.untouched("buffer"), n != 2 && n != 7);
    }
  }
}

TEST(InvertArrays, TheLaterOfOverlappingDestinationsStays) {
  for (const std::string& name : exportsMatching("Invert_ma_..f")) {
    Call call(name, Sizes(3).with("count", 4));
    for (int k = 0; k < 4; ++k) call.write("src", k, identityStartingWith(3, {0x1p0 / (1 << k)}));
    call.argument("dstObjStride") = call.info.elementSize();
    EXPECT_EQ(call.run(), vokOk);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(call.read("dst", k)(0, 0), 1 << k) << name;
  }
}

TEST(InvertArrays, DestinationsThatOverlapByRowsEndAsIfStoredOneAfterAnother) {
  // Object k begins at row k of object 0, so each element is written by up to n objects, and the
  // last of them must stay: that of the latest object which has the element in its rows.
  constexpr int count = 5;
  std::mt19937 generator;
  for (const std::string& name : exportsMatching("Invert_ma_..f")) {
    for (int n = 2; n <= 7; ++n) {
      Call call(name, Sizes(n).with("count", count));
      std::vector<Dense> inverses;
      for (int k = 0; k < count; ++k) {
        const Dense a = 2 * Dense::identity(n, n) + 1.0 / n * Dense::random(n, n, generator);
        call.write("src", k, a);
        Call alone(name, Sizes(n).with("count", 1));
        alone.write("src", 0, a);
        ASSERT_EQ(alone.run(), vokOk);
        inverses.push_back(alone.read("dst"));
      }
      call.argument("dstObjStride") = n * call.info.elementSize();
      ASSERT_EQ(call.run(), vokOk) << name << " order " << n;
      for (int k = 0; k < count; ++k) {
        const Dense dst = call.read("dst", k);
        for (int r = 0; r < n; ++r) {
          const int last = std::min(count - 1, k + r);
          for (int c = 0; c < n; ++c) {
            EXPECT_EQ(dst(r, c), inverses[last](k + r - last, c))
                << name << " order " << n << ", object " << k << " (" << r << ", " << c << ")";
          }
        }
      }
    }
  }
}

TEST(InvertArrays, EachMatrixOfAPackPassesOrFailsItsTestsAsAlone) {
  // A NaN or an infinity in the leading block, beside it, below it or in the complement, a
  // determinant below every threshold there, and one whose reciprocal vanishes, at each place of a
  // pack among regular matrices. Only the band test lets a NaN through; a pack may meet two NaNs
  // in another order than a single matrix, so their signs and payloads are not compared.
  for (const std::string& name : exportsMatching("Invert_ma_..f(_L)?")) {
    const bool isDouble = exportNamed(name).elementSize() == 8;
    const int lanes = isDouble ? 2 : 4;
    std::vector<int> places(lanes + 1);
    std::iota(places.begin(), places.end(), 0);
    for (int n = 3; n <= 6; ++n) {
      const double large = isDouble ? (n % 2 ? 1e110 : 1e90) : (n == 3 ? 1e13 : 1e10);
      std::vector<Dense> matrices = {large * Dense::identity(n, n),
                                     identityStartingWith(n, {1e-16}), Dense::identity(n, n)};
      matrices.back()(n - 1, n - 1) = 1e-16;
      for (const double x : {double(NAN), double(INFINITY), -double(INFINITY)}) {
        for (const auto& [r, c] :
             {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {2, 0}, {2, 2}, {n - 1, n - 1}}) {
          matrices.push_back(Dense::identity(n, n));
          matrices.back()(r, c) = x;
        }
      }
      for (const Dense& a : matrices) {
        expectAsAloneAtEachPlace(name, n, lanes + 1, layouts::packed, {a}, places, NaNs::anyEqual,
                                 makeRegular);
      }
    }
  }
}

TEST(InvertBlocks, TheInverseOfTheComplementComesFirstAndTheLeadingBlockLast) {
  // Elements (r, c) of the inverse of the matrix with its columns exchanged, in the order stored.
  const std::map<int, std::string> writes = {
      {5, "22 33 24 34 23 32 42 43 44 02 03 12 13 04 14 20 21 30 31 40 41 00 01 10 11"},
      {6,
       "22 23 24 25 32 33 34 35 42 43 44 45 52 53 54 55 02 03 04 05 12 13 14 15 "
       "20 21 30 31 40 41 50 51 00 01 10 11"}};
  // Row r of that inverse goes to row p[r], for the leading columns N - 1 and N - 2.
  const std::map<int, std::vector<int>> exchanged = {{5, {4, 3, 2, 1, 0}}, {6, {5, 4, 2, 3, 1, 0}}};
  std::mt19937 generator;
  for (const char* name : {"vokmInvert_m_64f", "vokmInvert_ma_64f", "vokmInvert_ma_64f_L"}) {
    for (const auto& [n, order] : writes) {
      for (const bool search : {false, true}) {
        Dense a = 2 * Dense::identity(n, n) + 1.0 / n * Dense::random(n, n, generator);
        std::vector<int> p(n);
        std::iota(p.begin(), p.end(), 0);
        if (search) {
          for (int c = 0; c < n; ++c) a(0, c) = c == n - 1, a(1, c) = c == n - 2;
          p = exchanged.at(n);
        }
        const Path path{name, layouts::packed};
        const Dense inverse = path.inverseOf(a);
        Call call = path.callWith(a);
        // Element (r, c) lies at r + c, and keeps the value stored there last.
        call.argument("dstRowStride") = 8;
        ASSERT_EQ(call.run(), vokOk);
        std::vector<double> last(2 * n - 1);
        for (size_t i = 0; i < order.size(); i += 3) {
          const int r = p[order[i] - '0'], c = order[i + 1] - '0';
          last[r + c] = inverse(r, c);
        }
        for (int k = 0; k < call.count(); ++k) {
          const Dense stored = call.read("dst", k);
          for (int i = 0; i < n; ++i) EXPECT_EQ(stored(0, i), last[i]) << name << n << search;
          for (int i = 1; i < n; ++i) EXPECT_EQ(stored(n - 1, i), last[n - 1 + i]) << name << n;
        }
      }
    }
  }
}

/// ||I - A X||_1 / (n ||A||_1 ||X||_1 epsilon), in extended precision. An accurate inverse stays
/// below 30.
double residualRatio(const Dense& a, const Dense& x) {
  const int n = a.rows;
  long double residual = 0, normA = 0, normX = 0;
  for (int c = 0; c < n; ++c) {
    long double column = 0, columnA = 0, columnX = 0;
    for (int r = 0; r < n; ++r) {
      long double sum = r == c;
      for (int k = 0; k < n; ++k) sum -= static_cast<long double>(a(r, k)) * x(k, c);
      column += std::fabs(sum);
      columnA += std::fabs(a(r, c));
      columnX += std::fabs(x(r, c));
    }
    residual = std::max(residual, column);
    normA = std::max(normA, columnA);
    normX = std::max(normX, columnX);
  }
  return static_cast<double>(residual / (n * normA * normX * 0x1p-53L));
}

/// Q D Q^T, with Q orthogonal and D falling evenly in logarithm from 1 to 1 / condition.
Dense withCondition(int n, double condition, std::mt19937& generator) {
  Dense q = Dense::random(n, n, generator);
  for (int i = 0; i < n; ++i) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k < i; ++k) {
        double dot = 0;
        for (int j = 0; j < n; ++j) dot += q(i, j) * q(k, j);
        for (int j = 0; j < n; ++j) q(i, j) -= dot * q(k, j);
      }
    }
    double length = 0;
    for (int j = 0; j < n; ++j) length += q(i, j) * q(i, j);
    for (int j = 0; j < n; ++j) q(i, j) /= std::sqrt(length);
  }
  Dense d(n, n);
  for (int i = 0; i < n; ++i) d(i, i) = std::pow(condition, -double(i) / (n - 1));
  return q.transposed() * d * q;
}

/// Random elements, with row 1 of the leading block close to a multiple of row 0.
Dense withNearlySingularLead(int n, double closeness, std::mt19937& generator) {
  Dense a = Dense::random(n, n, generator);
  const Dense noise = Dense::random(1, 3, generator);
  for (int c = 0; c < 2; ++c) a(1, c) = 1.5 * noise(0, 2) * a(0, c) + closeness * noise(0, c);
  return a;
}

TEST(InvertBlocks, EveryInverseOfOrder5Or6IsAccurate) {
  const std::function<Dense(int, std::mt19937&)> kinds[] = {
      [](int n, auto& generator) { return Dense::random(n, n, generator); },
      [](int n, auto& generator) { return withCondition(n, 10, generator); },
      [](int n, auto& generator) { return withCondition(n, 1e2, generator); },
      [](int n, auto& generator) { return withCondition(n, 1e3, generator); },
      [](int n, auto& generator) { return withCondition(n, 1e4, generator); },
      [](int n, auto& generator) { return withNearlySingularLead(n, 1e-2, generator); },
      [](int n, auto& generator) { return withNearlySingularLead(n, 1e-4, generator); }};
  std::mt19937 generator;
  for (const char* name : {"vokmInvert_m_64f", "vokmInvert_ma_64f", "vokmInvert_ma_64f_L"}) {
    for (const int n : {5, 6}) {
      for (size_t kind = 0; kind < std::size(kinds); ++kind) {
        double worst = 0;
        for (int trial = 0; trial < 300;) {
          Call call(name, Sizes(n).with("count", 50), layouts::packed);
          for (int k = 0; k < call.count(); ++k) call.write("src", k, kinds[kind](n, generator));
          ASSERT_EQ(call.run(), vokOk) << name;
          for (int k = 0; k < call.count(); ++k, ++trial) {
            worst = std::max(worst, residualRatio(call.read("src", k), call.read("dst", k)));
          }
        }
        EXPECT_LE(worst, 30) << name << ", order " << n << ", kind " << kind;
      }
    }
  }
}

/// Matrices on which a partition with a well-conditioned leading block gives an inverse whose
/// residual ratio exceeds 30, so that each must go elsewhere.
TEST(InvertBlocks, EveryPartitionThatLosesAccuracyIsCaught) {
  const Dense cases[] = {
      // Condition 1e4, and a leading block of condition 1.8. The rows below it times the first two
      // columns of the partition's inverse give 3.9 n u ||A||_1 ||X||_1, yet the ratio of the
      // whole inverse is 88: the rest lies in I - S S'.
      {{0x1.5a1e1008f9a03p-4, -0x1.cfb9c61ed9edap-5, 0x1.db89da375da31p-6, -0x1.26e0c6269aa77p-5,
        -0x1.749a9cbf470d3p-4, 0x1.60640ae761f33p-4},
       {-0x1.cfb9c61ed9edap-5, 0x1.71336abd247f6p-4, 0x1.9798ff8ea8adep-5, -0x1.3be302b6145bcp-8,
        -0x1.6bcfd3fe8cd05p-9, 0x1.f5d2e4c4ee441p-7},
       {0x1.db89da375da31p-6, 0x1.9798ff8ea8adep-5, 0x1.c425f61ea61ap-3, -0x1.ce8af7e08b7fcp-4,
        -0x1.22c5dbb5ce2bbp-2, 0x1.f4f4834acabedp-3},
       {-0x1.26e0c6269aa77p-5, -0x1.3be302b6145bcp-8, -0x1.ce8af7e08b7fcp-4, 0x1.07a00edd14cf3p-4,
        0x1.4b05c2c4187dp-3, -0x1.1d9ad6c837364p-3},
       {-0x1.749a9cbf470d2p-4, -0x1.6bcfd3fe8cd09p-9, -0x1.22c5dbb5ce2bbp-2, 0x1.4b05c2c4187dp-3,
        0x1.a83cd8f9a5cb9p-2, -0x1.644a33b7822fap-2},
       {0x1.60640ae761f33p-4, 0x1.f5d2e4c4ee441p-7, 0x1.f4f4834acabedp-3, -0x1.1d9ad6c837364p-3,
        -0x1.644a33b7822fap-2, 0x1.41cacd1797921p-2}},
      // Condition 1e4: the leading columns' residual is below 3 n u ||A||_1 ||X||_1, and the
      // ratio of the whole inverse is 80.
      {{-0x1.dca3bfa49e2afp-2, -0x1.a91c96d6a12ccp-3, 0x1.efb40dec984bbp-2, 0x1.70b114b0ab918p-4,
        0x1.b41a23b14cfd5p-9, -0x1.7c8aec9e2d857p-6},
       {-0x1.a91c96d6a12ccp-3, -0x1.d0955ba4d84d6p-2, -0x1.0695c9696f705p-3, 0x1.cfbc36311e724p-2,
        0x1.089ffb4c9ea65p-3, 0x1.68c1457fe3e3fp-4},
       {0x1.efb40dec984bap-2, -0x1.0695c9696f704p-3, -0x1.3861fe9509064p-3, -0x1.b756110fc79f9p-4,
        -0x1.566e46212652cp-4, 0x1.3f61d70ff16d4p-2},
       {0x1.70b114b0ab917p-4, 0x1.cfbc36311e724p-2, -0x1.b756110fc79fap-4, -0x1.f5f4979353333p-3,
        -0x1.a0209a968c9eep-6, -0x1.c5111e9a80cbap-3},
       {0x1.b41a23b14cfc5p-9, 0x1.089ffb4c9ea65p-3, -0x1.566e46212652cp-4, -0x1.a0209a968c9eep-6,
        0x1.e1e0e16d7cc2cp-7, -0x1.84bead4a02ef9p-4},
       {-0x1.7c8aec9e2d857p-6, 0x1.68c1457fe3e3dp-4, 0x1.3f61d70ff16d4p-2, -0x1.c5111e9a80cbap-3,
        -0x1.84bead4a02ef9p-4, -0x1.fcf77e65ee55fp-5}},
      // Uniform elements, and a partition whose ratio is just above the bound, 31.2 and 30.3.
      {{-0x1.752dd846150fep-1, 0x1.26baf7cb61e6cp-1, 0x1.d7496003234b6p-1, -0x1.65d4bfc238cp-2,
        0x1.0b7cbd18f5ba2p-1},
       {0x1.fab76016758a8p-2, -0x1.ccdeaf2f30218p-2, 0x1.cd7bcbc343f44p-2, -0x1.512e989079e74p-1,
        0x1.4c52dd3563158p-1},
       {-0x1.76306b42ea308p-3, -0x1.f741d0a0e4b26p-1, -0x1.91b81f67d0b74p-3, 0x1.6430670c23938p-2,
        0x1.ba76cbd2e92acp-2},
       {0x1.671b634742108p-1, 0x1.34e93b03957e8p-3, 0x1.50735709ba612p-1, -0x1.f21f683ec21cp-4,
        0x1.2c5850f91c648p-2},
       {-0x1.a90ea163035a6p-1, 0x1.b36bdef63aeb4p-2, -0x1.7530aeade01cap-1, 0x1.77f9c401c3fbp-2,
        -0x1.91b2f117acb8cp-3}},
      {{0x1.6d138f7e802c4p-2, -0x1.b7cd17d637d4p-7, -0x1.87508c9405bacp-2, 0x1.6adcb2ad5b75cp-1,
        -0x1.d428442313918p-3, 0x1.d84e0a94a48bap-1},
       {0x1.cf644de3258fap-1, 0x1.69b49858035fp-4, -0x1.db5ccd22c57fp-2, -0x1.1c75332404de2p-1,
        0x1.0d16e81f30c14p-1, -0x1.47cbf7fff1c7p-1},
       {0x1.3dce85a3553p-5, -0x1.d460c74db9bd8p-4, 0x1.5e128d9cbf09cp-1, -0x1.4cd4efd9b43e8p-1,
        -0x1.f0c2d60194a08p-1, -0x1.f00caa0539f12p-2},
       {-0x1.9ca3c2ed9b6fp-4, -0x1.76e10808c9654p-2, 0x1.8773f4a6790d6p-1, 0x1.e72aed61304a4p-1,
        -0x1.14f90653941d8p-3, 0x1.5d30c00d882b6p-1},
       {0x1.f71aff5657ccap-1, -0x1.37a0ec930ea16p-1, 0x1.ff2a1612180f8p-1, -0x1.07884c93bb4fap-2,
        -0x1.aa737c016fc9cp-2, 0x1.d90751a40e8b8p-1},
       {-0x1.424c8b34d8a5cp-3, -0x1.e8e48a52063d4p-3, 0x1.7a2bcac2a49f8p-1, -0x1.9f4fd4c31979ep-2,
        0x1.07974f1bb11p-4, 0x1.278fc83d232ap-1}}};
  for (const Dense& a : cases) {
    for (const char* name : {"vokmInvert_m_64f", "vokmInvert_ma_64f", "vokmInvert_ma_64f_L"}) {
      EXPECT_LE(residualRatio(a, Path{name, layouts::packed}.inverseOf(a)), 30) << name << a;
    }
  }
}

TEST(InvertBlocks, AResidualWithinTheWholeBoundKeepsThePartitionsInverse) {
  // Uniform elements, and partitions whose residual exceeds the bound that the first two columns
  // of P and X give, even with the whole norm of P, but not the bound of the whole norms: each
  // keeps its inverse, alone and beside a matrix that passes at once, wherever it stands in the
  // array. The hashes are of the partition's inverse.
  const std::pair<Dense, uint32_t> cases[] = {
      {{{0x1.e379020a23eb6p-1, 0x1.90467957d204p-5, 0x1.cb4513f604144p-1, 0x1.68480c4424708p-1,
         0x1.6543d09003986p-1},
        {-0x1.a15cf57273795p-1, -0x1.99ea72409438p-8, 0x1.c04c051cfe512p-1, 0x1.e9acef0889de8p-1,
         0x1.37e4de67e284p-3},
        {0x1.530f86f06caf4p-2, 0x1.924a48975493p-4, -0x1.ab757cae46a78p-4, 0x1.28afc07b3f07p-1,
         0x1.63d4eb9142864p-1},
        {0x1.bc8b43cb7ecp-7, -0x1.d82d697bbe1bp-4, 0x1.d271737beecdp-3, 0x1.c6988fae58c34p-2,
         -0x1.2e8098954457cp-1},
        {0x1.856e58901e03ap-1, 0x1.a3cb8d4c68356p-1, -0x1.28e49cc4fd896p-2, -0x1.fe8af9d9a378ap-1,
         0x1.21062fe47eecp-1}},
       0xA1CD9484},
      {{{0x1.ebcecded2e668p-2, -0x1.c883e68ffec7p-2, -0x1.ac0ab96177666p-2, -0x1.65f895dd108dcp-3,
         -0x1.bfb99aa89ef2p-4, -0x1.cef3e29dad859p-1},
        {0x1.3482172fbcf14p-2, -0x1.4c5359825e0a4p-3, -0x1.a712e35e1e494p-3, 0x1.3b52496153bbp-2,
         0x1.374cc45cb78f6p-1, -0x1.f197c9e6712aap-1},
        {0x1.114991ab0c904p-1, 0x1.be29f47b007e8p-1, -0x1.6cd5e4668d6d2p-1, 0x1.939a25b76007p-3,
         -0x1.84b031cdfc65p-5, 0x1.ae9c111e4242ap-1},
        {-0x1.0efde15c569p-1, -0x1.8f82bb918f90cp-1, -0x1.341a03559031p-4, 0x1.659610293faacp-1,
         0x1.9f7f6051ac008p-3, -0x1.66e8141f2e755p-1},
        {-0x1.ef3666a779286p-1, -0x1.599495edb01ep-1, -0x1.18e20a16a4945p-1, 0x1.502c1fd0b5484p-1,
         -0x1.e7fad3f196338p-4, -0x1.30d2d271f2f2dp-1},
        {-0x1.0d765ebe6a22ap-1, -0x1.bf31613ce88a8p-4, 0x1.d4ea401010aap-2, -0x1.e0d82b5555b8p-7,
         0x1.ed6edf031250ap-1, 0x1.26329816a87fcp-1}},
       0x7E18712F}};
  for (const auto& [a, expected] : cases) {
    const int n = a.rows;
    for (const char* name : {"vokmInvert_m_64f", "vokmInvert_ma_64f", "vokmInvert_ma_64f_L"}) {
      for (const int at : {0, 1}) {
        Call call(name, Sizes(n).with("count", 2), layouts::packed);
        if (at >= call.count()) continue;
        if (call.count() > 1) call.write("src", 1 - at, 2 * Dense::identity(n, n));
        call.write("src", at, a);
        ASSERT_EQ(call.run(), vokOk) << name;
        EXPECT_EQ(hashed(2166136261, call.read("dst", at)), expected)
            << name << ", order " << n << ", object " << at;
      }
    }
  }
}

TEST(InvertBlocks, AMatrixInvertedAgainBesideAnotherIsWrittenAsAlone) {
  // Object 1's leading block is ill-conditioned, so it is inverted again from columns 4 and 3 while
  // object 0 keeps the partition. Destination element (r, c) lies at r + c: the value that stays
  // there shows the order of the writes.
  std::mt19937 generator;
  for (const char* name : {"vokmInvert_ma_64f", "vokmInvert_ma_64f_L"}) {
    for (const int n : {5, 6}) {
      Dense leading = 2 * Dense::identity(n, n) + 1.0 / n * Dense::random(n, n, generator);
      Dense searched = leading;
      for (int c = 0; c < n; ++c) searched(1, c) = searched(0, c) + (c < 2 ? 1e-3 * c : 0);
      searched(0, n - 1) += 2, searched(1, n - 2) += 2;
      Call call(name, Sizes(n).with("count", 2), layouts::packed);
      call.write("src", 0, leading);
      call.write("src", 1, searched);
      call.argument("dstRowStride") = 8;
      ASSERT_EQ(call.run(), vokOk);
      for (int k = 0; k < 2; ++k) {
        Call alone("vokmInvert_m_64f", Sizes(n), layouts::packed);
        alone.write("src", call.read("src", k));
        alone.argument("dstRowStride") = 8;
        ASSERT_EQ(alone.run(), vokOk);
        EXPECT_EQ(call.read("dst", k), alone.read("dst"))
            << name << ", order " << n << ", object " << k;
      }
    }
  }
}

TEST(InvertBlocks, OnlyThePartitionsOwnTestsCallAMatrixSingular) {
  // A nearly singular leading block sends the matrix elsewhere. Scaled towards underflow, its whole
  // determinant falls below epsilon, and towards overflow it leaves the range of double; yet the
  // partition's own determinants pass, so the matrix is inverted.
  Dense a(6, 6);
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 6; ++c) a(r, c) = 2 * (r == c) + 0.25 * std::sin(1 + 7 * r + 3 * c);
  }
  for (int c = 0; c < 6; ++c) a(1, c) = a(0, c) + 1e-5 * std::cos(2 + c);
  for (const double scale : {1e-3, 1e60}) {
    for (const char* name : {"vokmInvert_m_64f", "vokmInvert_ma_64f", "vokmInvert_ma_64f_L"}) {
      const Dense scaled = scale * a;
      EXPECT_LE(residualRatio(scaled, Path{name, layouts::packed}.inverseOf(scaled)), 30)
          << name << ", scale " << scale;
    }
  }
}

/// ||A||_1 ||A'||_1, with A' by Gauss-Jordan elimination with partial pivoting in long double.
double conditionOf(const Dense& a) {
  const int n = a.rows;
  std::vector<long double> m(n * 2 * n);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) m[r * 2 * n + c] = a(r, c), m[r * 2 * n + n + c] = r == c;
  }
  const auto at = [&](int r, int c) -> long double& { return m[r * 2 * n + c]; };
  for (int k = 0; k < n; ++k) {
    int pivot = k;
    for (int r = k + 1; r < n; ++r)
      pivot = std::fabs(at(r, k)) > std::fabs(at(pivot, k)) ? r : pivot;
    for (int c = 0; c < 2 * n; ++c) std::swap(at(k, c), at(pivot, c));
    for (int r = 0; r < n; ++r) {
      const long double factor = r == k ? 0 : at(r, k) / at(k, k);
      for (int c = 0; c < 2 * n; ++c) at(r, c) -= factor * at(k, c);
    }
  }
  long double normA = 0, normInverse = 0;
  for (int c = 0; c < n; ++c) {
    long double columnA = 0, columnInverse = 0;
    for (int r = 0; r < n; ++r) {
      columnA += std::fabs(a(r, c));
      columnInverse += std::fabs(at(r, n + c) / at(r, r));
    }
    normA = std::max(normA, columnA);
    normInverse = std::max(normInverse, columnInverse);
  }
  return static_cast<double>(normA * normInverse);
}

/// Random elements below a leading block made by `lead`, of condition below 1e4.
Dense withLeadingBlock(int n, const std::function<void(Dense&)>& lead, std::mt19937& generator) {
  for (;;) {
    Dense a = Dense::random(n, n, generator);
    lead(a);
    if (conditionOf(a) < 1e4) return a;
  }
}

TEST(InvertBlocks, ALeadingBlockUnfitToJudgeCallsNoRegularMatrixSingular) {
  // A nearly singular leading block makes the complement huge and nearly rank-deficient, so that
  // its own test may fail however regular the matrix is. Each matrix here is inverted to the
  // accuracy bound: alone, and at each position of an array beside matrices that the partition
  // serves, where it must get the bits that it gets alone.
  std::vector<Dense> cases = {{{1.1, 3.3, -0.4, -0.8, -0.6, 0.6},
                               {3.3, 9.9, 0.5, -0.2, -0.6, -0.1},
                               {0.9, -0.8, -0.5, -0.8, 0.4, 0.9},
                               {0.1, -0.4, 0.9, 0.2, 0.9, -0.3},
                               {-0.7, -0.9, -0.5, -0.1, 0.5, -0.1},
                               {-0.5, 0.8, 0.2, 0.2, 0.6, 0.3}}};
  std::mt19937 generator;
  const auto corner = [](std::array<double, 4> block) {
    return [block](Dense& a) {
      for (int i = 0; i < 4; ++i) a(i / 2, i % 2) = block[i];
    };
  };
  for (const int n : {5, 6}) {
    // Rows 0 and 1 proportional in columns 0 and 1, up to `closeness`.
    for (const double closeness : {1e-13, 1e-14, 1e-15}) {
      for (int trial = 0; trial < 200; ++trial) {
        const double noise = std::uniform_real_distribution(-1.0, 1.0)(generator);
        cases.push_back(withLeadingBlock(
            n, [&](Dense& a) { a(1, 1) = a(1, 0) * a(0, 1) / a(0, 0) + closeness * noise; },
            generator));
      }
    }
    for (const auto& block : {std::array{1.0, 1.0, 1.0, 1 + 1e-6}, std::array{1e-7, 0.0, 0.0, 1e-7},
                              std::array{1e-4, 0.0, 0.0, 1.0}}) {
      for (int trial = 0; trial < 3; ++trial) {
        cases.push_back(withLeadingBlock(n, corner(block), generator));
      }
    }
  }
  int failures = 0;
  for (const char* name : {"vokmInvert_m_64f", "vokmInvert_ma_64f", "vokmInvert_ma_64f_L"}) {
    for (const Dense& a : cases) {
      const int n = a.rows;
      Call alone(name, Sizes(n).with("count", 1), layouts::packed);
      alone.write("src", a);
      const VokResult status = alone.run();
      const double ratio = status == vokOk ? residualRatio(a, alone.read("dst")) : INFINITY;
      if (status != vokOk || ratio > 30) {
        if (++failures <= 5) ADD_FAILURE() << name << ": " << status << ", ratio " << ratio << a;
        continue;
      }
      for (int at = 0; at < 3 && !std::string_view(name).starts_with("vokmInvert_m_"); ++at) {
        Call call(name, Sizes(n).with("count", 3), layouts::packed);
        for (int k = 0; k < 3; ++k) {
          call.write("src", k,
                     2 * Dense::identity(n, n) + 1.0 / n * Dense::random(n, n, generator));
        }
        call.write("src", at, a);
        ASSERT_EQ(call.run(), vokOk) << name << ", object " << at << a;
        EXPECT_EQ(call.read("dst", at), alone.read("dst")) << name << ", object " << at << a;
      }
    }
  }
  EXPECT_EQ(failures, 0) << "of " << 3 * cases.size() << " inversions";
}

/// 2 I and a smooth pattern, with B, the rows 0 and 1 from column 2 on, scaled by `b`, and C, the
/// columns 0 and 1 from row 2 on, by `c`: the complement S = D - C A' B grows with b c.
Dense smoothWithBlocksScaled(int n, double b, double c) {
  const auto scale = [&](int r, int col) {
    return r < 2 && col >= 2 ? b : r >= 2 && col < 2 ? c : 1;
  };
  Dense a(n, n);
  for (int r = 0; r < n; ++r) {
    for (int col = 0; col < n; ++col) {
      a(r, col) = (2 * (r == col) + 0.25 * std::sin(1 + 7 * r + 3 * col)) * scale(r, col);
    }
  }
  return a;
}

TEST(InvertBlocks, EachLimitOfThePartitionHoldsToItsEdge) {
  // Matrices just within and just beyond the growth limit (a row of S at most 64 times the largest
  // element of its own row of the matrix) and the condition limit of the leading block (32). Those
  // within keep the prescribed partition, and those beyond are inverted again: each has the bits
  // of its method, alone and at each place of a pack.
  const auto leadingBlock = [](int n, double h) {
    // Its condition, the largest element times the largest of its inverse, is 2 + h + 1 / h.
    Dense a = smoothWithBlocksScaled(n, 1, 1);
    a(0, 0) = a(0, 1) = a(1, 0) = 1, a(1, 1) = 1 + h;
    return a;
  };
  const struct {
    const char* what;
    Dense a;
    uint32_t hash;
  } cases[] = {{"growth 63.76", smoothWithBlocksScaled(5, 1300, 8), 0x11480BCA},
               {"growth 64.25", smoothWithBlocksScaled(5, 1310, 8), 0x9DF23E5C},
               {"growth 63.74", smoothWithBlocksScaled(6, 990, 8), 0x0CA2C518},
               {"growth 64.38", smoothWithBlocksScaled(6, 1000, 8), 0xEE46B7CE},
               {"condition 31.91", leadingBlock(5, 1 / 29.875), 0x0FB35BCB},
               {"condition 32.16", leadingBlock(5, 1 / 30.125), 0x19F77C50},
               {"condition 31.91", leadingBlock(6, 1 / 29.875), 0xBD6A5BED},
               {"condition 32.16", leadingBlock(6, 1 / 30.125), 0xF0A8968D}};
  for (const auto& [what, a, hash] : cases) {
    const int n = a.rows;
    for (const char* name : {"vokmInvert_m_64f", "vokmInvert_ma_64f", "vokmInvert_ma_64f_L"}) {
      SCOPED_TRACE(testing::Message() << name << ", order " << n << ", " << what);
      Call alone(name, Sizes(n).with("count", 1), layouts::packed);
      alone.write("src", a);
      ASSERT_EQ(alone.run(), vokOk);
      EXPECT_EQ(hashed(2166136261, alone.read("dst")), hash);
      if (alone.info.has("count")) {
        expectAsAloneAtEachPlace(name, n, 3, layouts::packed, {a}, {0, 1, 2}, NaNs::asBits,
                                 makeRegular);
      }
    }
  }
}

TEST(InvertBlocks, ALaneWhoseResidualIsNaNKeepsThePartitionsInverse) {
  // The infinity in C meets zeros of the partition and makes S, and so the residual of the
  // complement's rows, NaN, which passes the accuracy test: this matrix keeps the partition's
  // inverse, all NaN, alone and in each lane of a pack. Inverted again by elimination, it would
  // get numbers.
  const double inf = INFINITY;
  const Dense five = {{0, 1, -0.75, 1, 0},
                      {1, 0, -0.75, -1, -0.25},
                      {0, -0.75, 0, -0.5, 0},
                      {inf, 0, 0, 0, 0},
                      {0, 0, 0, -0.25, 0}};
  Dense six = Dense::identity(6, 6);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) six(r, c) = five(r, c);
  }
  const Path path = {"vokmInvert_ma_64f_L", layouts::packed};
  for (const Dense& a : {five, six}) {
    const int n = a.rows;
    EXPECT_EQ(path.inverseOf(a), Dense(n, n, NAN));
    expectAsAloneAtEachPlace("vokmInvert_ma_64f_L", n, 3, layouts::packed, {a}, {0, 1, 2},
                             NaNs::anyEqual, makeRegular);
  }
}

TEST(InvertBlocks, TheLeadingBlockIsTestedOnTheX87Unit) {
  // d = 2^-52 (1 - 2^-54): below epsilon at x87 precision 64, where it is exact, and rounded up to
  // epsilon itself at precision 53. No other pair of the first two rows is regular.
  Dense a = Dense::identity(5, 5);
  a(0, 0) = 0x1p-26 * (1 - 0x1p-27);
  a(1, 1) = 0x1p-26 * (1 + 0x1p-27);
  for (const char* name : {"vokmInvert_m_64f", "vokmInvert_ma_64f"}) {
    Call call = Path{name, layouts::packed}.callWith(a);
    EXPECT_EQ(call.run({.x87Precision = 64}), vokErrSingular) << name;
    EXPECT_EQ(call.run({.x87Precision = 53}), vokOk) << name;
  }
  // Among regular matrices, at each place of arrays that leave no matrix alone at the end and of
  // arrays that do: those before it written, and it and those after it untouched.
  for (const int n : {5, 6}) {
    Dense b = Dense::identity(n, n);
    b(0, 0) = a(0, 0), b(1, 1) = a(1, 1);
    for (const char* name : {"vokmInvert_ma_64f", "vokmInvert_ma_64f_L"}) {
      for (const int count : {2, 3, 4, 5}) {
        std::vector<int> places(count);
        std::iota(places.begin(), places.end(), 0);
        expectAsAloneAtEachPlace(name, n, count, layouts::packed, {b}, places, NaNs::asBits,
                                 makeRegular, {.x87Precision = 64});
      }
    }
  }
}

TEST(InvertBlocks, TheLeadingBlockKeepsThePositiveZerosOfItsInverse) {
  // A = I, B = 0, C > 0, D = I. The upper left block of the inverse is A' + N L, where N is +0
  // and L < 0: so each product is -0, and A' alone gives the signs of the zeros off the diagonal.
  Dense a = Dense::identity(5, 5);
  for (int r = 2; r < 5; ++r) a(r, 0) = a(r, 1) = 1;
  for (const char* name : {"vokmInvert_m_64f", "vokmInvert_ma_64f", "vokmInvert_ma_64f_L"}) {
    const Dense inverse = Path{name, layouts::packed}.inverseOf(a);
    EXPECT_FALSE(std::signbit(inverse(0, 1)) || std::signbit(inverse(1, 0))) << name << inverse;
  }
}

TEST_P(Invert, ANearlySingularLeadingBlockCostsNoAccuracy) {
  for (const int n : {5, 6}) {
    Dense a = Dense(n, n, 1) - Dense::identity(n, n);
    a(0, 1) = 1e-9;
    path.expectInverted(a);
  }
}

TEST_P(Invert, SmallMinorsCountWhereThePivotsAreSmallToo) {
  const double x = 0.875 * e;
  path.expectInverted({{x, 2 * x}, {2 * x, -x}});
  EXPECT_EQ(path.inverseOf({{1, x}, {0, 1}}), (Dense{{1, -0.0}, {-0.0, 1}}));
}

TEST_P(Invert, ADeterminantOutOfRangeIsAFailure) {
  const auto scaled = [](double scale, int n) { return scale * Dense::identity(n, n); };
  for (const int n : {2, 7}) path.expectSingular(identityStartingWith(n, {1, INFINITY}));
  if (path.isDouble()) {
    for (int n = 3; n <= 6; ++n) path.expectSingular(scaled(n % 2 == 0 ? 1e90 : 1e110, n));
    path.expectInverted(scaled(1e110, 7));  // The x87 unit holds 1e770.
    path.expectSingular(scaled(1e300, 17));
  } else {
    path.expectSingular(scaled(1e7, 6));
    path.expectSingular(scaled(100, 20));
    path.expectSingular(scaled(1e-6, 7));
    path.expectSingular(scaled(1e-6, 9));
  }
}

TEST_P(Invert, SomeSearchesRoundTheirMaximumButNeverToInfinity) {
  if (!path.isDouble()) return;
  // Rounded to single, the first candidate falls below the second. With that as the pivot the last
  // element is just above epsilon, and with the first it is epsilon.
  const Dense close = {{1 + 0x1p-30, 0}, {1 + 0x1p-31, e}};
  EXPECT_EQ(path.callWith(close).run(), path.roundsMaximum() ? vokOk : vokErrSingular);

  // With its tiny first element as the pivot, rows 1 and 2 would become equal.
  Dense large = identityStartingWith(7, {1e-20});
  large(0, 1) = large(0, 2) = large(1, 0) = large(2, 0) = 1;
  path.expectInverted(1e60 * large);

  // Rounded up, a magnitude just above the largest float becomes an infinity too.
  Dense justAbove = 1e60 * large;
  justAbove(0, 0) = 0x1.fffffe8p127;
  Call call = path.callWith(justAbove);
  EXPECT_EQ(call.run({.x87Rounding = Rounding::up, .sseRounding = Rounding::up}), vokOk);
  expectNear(justAbove * call.read("dst"), Dense::identity(7, 7), 512 * e);
}

/// Any change in the order of terms or in a point of rounding changes these.
TEST_P(Invert, GivesTheBitsOfItsMethod) {
  const std::pair<Controls, std::array<uint32_t, 3>> cases[] = {
      // 32f, 64f by minors, 64f by blocks
      {{}, {0x699C355D, 0xBFC493BF, 0x2B3D5F88}},
      {{.x87Precision = 24}, {0x21BE6936, 0xAB15B7C3, 0xA3B82498}},
      {{.x87Precision = 64}, {0x699C355D, 0xD13E1AA4, 0xD730A6E7}},
      {{.x87Rounding = Rounding::up, .sseRounding = Rounding::down},
       {0xD1F61FD1, 0x20977A60, 0x7C993B54}}};
  for (const auto& [controls, expected] : cases) {
    EXPECT_EQ(fingerprintOf(path.name, path.layout, controls),
              expected[path.isDouble() + path.byBlocks()]);
  }
}

namespace accuracy {

// Invert beside LUDecomp and LUBackSubst, on matrices of prescribed condition. Each method is held
// to the ratios that it meets, and the worst ratios are printed for docs/numerics.md:
//
//   vokm_tests --gtest_filter='*InverseAccuracy*'
struct Path {
  std::string name;
  Layout layout;

  bool contiguous() const { return layout.elemGap == 0 && !name.ends_with("_P"); }

  Method method(int n) const {
    const bool single = name.find("32f") != name.npos;
    if (n < 3 || n > 6) return {"Invert, all minors by elimination", n == 2 ? 2 : single};
    if (single) return {"Invert, every path", n <= 4};
    // At condition 1e3 the worst of a thousand matrices reaches 29.7 at order 5 and 36.8 at 6.
    if (!contiguous()) return {"Invert, strided and _P: shared minors", n <= 4 ? 0 : -1};
    if (n <= 4) return {"Invert, contiguous: cofactors", 0};
    // A partition that would lose accuracy goes to another pair of columns or to elimination.
    return {"Invert, contiguous: blocks", 2};
  }

  /// All in one call of an array export, or one at a time.
  std::vector<Dense> inverses(const std::vector<Dense>& matrices, Controls controls) const {
    const int n = matrices[0].rows, count = matrices.size();
    Call call(name, Sizes(n).with("count", count), layout);
    std::vector<Dense> inverses;
    for (int done = 0; done < count; done += call.count()) {
      for (int k = 0; k < call.count(); ++k) call.write("src", k, matrices[done + k]);
      EXPECT_EQ(call.run(controls), vokOk) << name << matrices[done];
      for (int k = 0; k < call.count(); ++k) inverses.push_back(call.read("dst", k));
    }
    return inverses;
  }
};

std::vector<Path> pathsOf(const std::string& type) {
  std::vector<Path> paths;
  for (const std::string& name : exportsMatching("Invert_.*_" + type + ".*")) {
    paths.push_back({name, layouts::strided});
    if (!name.ends_with("_P")) paths.push_back({name, layouts::packed});
  }
  return paths;
}

class InverseAccuracy : public testing::TestWithParam<MeasuredType> {};

INSTANTIATE_TEST_SUITE_P(Types, InverseAccuracy, testing::ValuesIn(measuredTypes),
                         [](const auto& test) { return test.param.name; });

TEST_P(InverseAccuracy, LUMeetsTheCriteriaEverywhereAndEachClosedFormUpToItsCondition) {
  const MeasuredType& type = GetParam();
  if (!hasExports("LUDecomp_.*")) GTEST_SKIP() << "LUDecomp was not built";
  const double u = unitRoundoff(type.elementSize());
  const auto measure = [&](const std::vector<Dense>& matrices, double, Controls controls,
                           const AddRatio& add) {
    const std::vector<ByLU> lu = byLU(matrices, type.elementSize(), controls);
    for (size_t k = 0; k < matrices.size(); ++k) {
      const Dense& a = matrices[k];
      add({"LUDecomp: the factor", 2}, a, lu[k].factorRatio);
      add({"LUBackSubst: a solve", 2}, a, lu[k].solveRatio);
      add({"LUBackSubst: the inverse", 2}, a, inverseRatio(a, lu[k].inverse, u));
    }
    for (const Path& path : pathsOf(type.name)) {
      const std::vector<Dense> inverses = path.inverses(matrices, controls);
      for (size_t k = 0; k < matrices.size(); ++k) {
        add(path.method(matrices[k].rows), matrices[k], inverseRatio(matrices[k], inverses[k], u));
      }
    }
  };
  std::cout << type.name << ":\n" << measureAccuracy(type, measure);
}

/// Nothing is scaled, so a minor may overflow although the inverse is in range.
TEST(InverseAccuracy, AMinorOutOfRangeGivesAnInfinityAndSuccess) {
  const std::pair<std::string, std::vector<double>> cases[] = {{"32f", {1e20, 1e20, 1e-25}},
                                                               {"64f", {1e200, 1e200, 1e-250}}};
  for (const auto& [type, diagonal] : cases) {
    for (const Path& path : pathsOf(type)) {
      for (int n = 3; n <= 6; ++n) {
        Call call(path.name, n, path.layout);
        call.write("src", identityStartingWith(n, diagonal));
        // The blocks of the contiguous 64f paths have a determinant out of range.
        if (type == "64f" && n > 4 && path.contiguous()) {
          EXPECT_EQ(call.run(), vokErrSingular) << path.name << n;
          continue;
        }
        ASSERT_EQ(call.run(), vokOk) << path.name << n;
        const Dense inverse = call.read("dst");
        EXPECT_NEAR(inverse(0, 0) * diagonal[0], 1, 1e-6) << path.name << n;
        EXPECT_EQ(inverse(2, 2), INFINITY) << path.name << n;
      }
    }
  }
}

}  // namespace accuracy

}  // namespace
}  // namespace vokm::test
