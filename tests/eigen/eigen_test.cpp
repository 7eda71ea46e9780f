#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "support/faults.h"
#include "support/model.h"

namespace vokm::test {
namespace {

Dense diagonal(const std::vector<double>& elements) {
  Dense m(elements.size(), elements.size());
  for (int i = 0; i < m.rows; ++i) m(i, i) = elements[i];
  return m;
}

/// Overwrites the upper triangle with the lower one.
Dense symmetric(Dense m) {
  for (int r = 0; r < m.rows; ++r) {
    for (int c = 0; c < r; ++c) m(c, r) = m(r, c);
  }
  return m;
}

/// The values must have the power sums of the eigenvalues, which are the traces of the powers of s.
void expectSpectrum(const Dense& s, const Dense& values, double norm, double tolerance) {
  Dense power = Dense::identity(s.rows, s.cols);
  for (int p = 1; p <= s.rows; ++p) {
    power = (1 / norm) * s * power;
    double difference = 0;
    for (int i = 0; i < s.rows; ++i) difference += power(i, i) - std::pow(values(0, i) / norm, p);
    EXPECT_LE(std::abs(difference), p * tolerance) << "power " << p << " of" << s;
  }
}

void verify(const Call& call, int k) {
  const Dense s = call.read("src", k), values = call.read("dstValues", k);
  const int n = s.rows;
  const double norm = std::max(1.0, values.largestMagnitude()), tolerance = 16 * n * call.epsilon();
  EXPECT_TRUE(n == 2 ? std::abs(values(0, 0)) >= std::abs(values(0, 1)) - tolerance * norm
                     : std::ranges::is_sorted(values.at, std::greater()))
      << values;
  if (call.info.has("dst")) {
    const Dense v = call.read("dst", k);
    expectNear(s * v, v * diagonal(values.at), tolerance * norm);
    expectNear(v.transposed() * v, Dense::identity(n, n), tolerance);
  } else {
    expectSpectrum(s, values, norm, tolerance);
  }
}

const bool model = addModel({"Eigen.*", verify, [](Call& call, int k) {
                               call.write("src", k, symmetric(call.read("src", k)));
                             }});

/// Calls f(call) with s as every source of each matching export, contiguous and then strided.
void forEachKernel(const std::string& pattern, const Dense& s, auto f) {
  for (const std::string& name : exportsMatching(pattern)) {
    for (const Layout& layout : {layouts::packed, layouts::strided}) {
      SCOPED_TRACE(name + (layout.elemGap ? ", strided" : ", contiguous"));
      Call call(name, Sizes(s.rows).with("count", 1), layout);
      call.write("src", s);
      f(call);
    }
  }
}

void expectSolved(const std::string& pattern, const Dense& s) {
  forEachKernel(pattern, s, [](Call& call) {
    ASSERT_EQ(call.run(), vokOk);
    verify(call, 0);
  });
}

struct Outcome {
  VokResult status;
  Dense values, vectors;
};

/// The signs and the order of the vectors count; the last few bits do not.
void expectOutcome(const std::string& pattern, const Dense& s, const Outcome& expected) {
  forEachKernel(pattern, s, [&](Call& call) {
    EXPECT_EQ(call.run(), expected.status) << s;
    expectNear(call.read("dstValues"), expected.values, 1e-6);
    if (call.info.has("dst")) expectNear(call.read("dst"), expected.vectors, 1e-6);
  });
}

TEST(Eigen, OrderOfChecks) { expectOrderOfChecks("Eigen.*", "nulls sizes count shifts strides"); }

TEST(Eigen, OrderOneMovesBitsAndLeavesTheBuffer) {
  forEachKernel("Eigen.*", {{0}}, [](Call& call) {
    const int size = call.info.elementSize();
    const uint64_t signallingNaN = size == 4 ? 0x7FA00001 : 0x7FF4000000000001;
    std::memcpy(call.address("src", 0, 0, 0), &signallingNaN, size);
    EXPECT_EQ(call.run(), vokOk);
    EXPECT_EQ(std::memcmp(call.address("dstValues", 0, 0, 0), &signallingNaN, size), 0);
    EXPECT_TRUE(call.untouched("buffer"));
  });
}

TEST(Eigen, OrderTwoSortsByMagnitudeAndUsesTheUpperTriangle) {
  const double c = 0.8506508, s = 0.5257311;
  const std::pair<Dense, Outcome> cases[] = {
      {{{2, 1}, {100, 3}}, {vokOk, {{3.618034, 1.381966}}, {{s, -c}, {c, s}}}},
      {{{-2, 1}, {1, -3}}, {vokOk, {{-3.618034, -1.381966}}, {{-s, -c}, {c, -s}}}},
      {{{1, 2}, {2, -1}}, {vokOk, {{2.236068, -2.236068}}, {{-c, s}, {-s, -c}}}},
      {{{3, 0}, {0, 1}}, {vokOk, {{3, 1}}, {{-1, 0}, {0, -1}}}},
      {{{2, 0}, {0, 2}}, {vokOk, {{2, 2}}, {{0, -1}, {1, 0}}}}};
  for (const auto& [source, outcome] : cases) expectOutcome("Eigen.*", source, outcome);
}

TEST(Eigen, AProductOfEpsilonIsSingular) {
  for (const int order : {2, 3}) {
    forEachKernel("Eigen.*", Dense::identity(order, order), [](Call& call) {
      Dense s = call.read("src");
      for (const int multiple : {1, 2}) {
        s(1, 1) = multiple * call.epsilon();
        call.write("src", s);
        EXPECT_EQ(call.run(), multiple == 1 ? vokErrSingular : vokOk);
      }
    });
  }
}

TEST(Eigen, SingularValuesAreSortedOnlyByThreeExports) {
  const Dense s = diagonal({1, 0, 2});
  expectOutcome("EigenValues(Sym_.*|VectorsSym_(ma_.*|m_32f))", s,
                {vokErrSingular, {{1, 0, 2}}, Dense::identity(3, 3)});
  expectOutcome("EigenValuesVectorsSym_m_(32f_P|64f.*)", s,
                {vokErrSingular, {{2, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}});
}

TEST(Eigen, EqualValuesKeepTheOrderOfTheirVectors) {
  expectOutcome("Eigen.*", diagonal({1, 2, 2}),
                {vokOk, {{2, 2, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}});
}

TEST(Eigen, OnlySinglePrecisionVectorsMultiplyByIndexAfterQrSweeps) {
  forEachKernel("Eigen.*", Dense(4, 4), [](Call& call) {
    // The product overflows from the front, and underflows from the back.
    const double big = call.info.elementSize() == 4 ? 1e30 : 1e200;
    call.write("src", diagonal({big, big, 1 / big, 1 / big}));
    EXPECT_EQ(call.run(), matches(call.info.name, ".*Vectors.*32f.*") ? vokOk : vokErrSingular);
  });
}

// A singular matrix of order 2 leaves only its copy in the buffer, the unused element (1, 0)
// included. A matrix that does not converge may leave work in the values, but never in value 0,
// whichever end its sweeps settle first.
TEST(Eigen, AFailingMatrixLeavesItsResultsAsPromised) {
  forEachKernel("Eigen.*", {{1, 2}, {100, 4}}, [](Call& call) {
    EXPECT_EQ(call.run(), vokErrSingular);
    EXPECT_TRUE(call.untouched("dstValues"));
    EXPECT_TRUE(!call.info.has("dst") || call.untouched("dst"));
    EXPECT_EQ(call.read("buffer"), (Dense{{1, 2}, {100, 4}}));
  });
  const double tiny = 3.6e-7;
  for (const Dense& s : {Dense{{1e30, tiny, 0}, {tiny, 0, 0}, {0, 0, 1}},
                         Dense{{1, 0, 0}, {0, 0, tiny}, {0, tiny, 1e30}}}) {
    forEachKernel("Eigen.*_32f.*", s, [](Call& call) {
      EXPECT_EQ(call.run(), vokErrNoConvergence);
      EXPECT_TRUE(std::isnan(call.read("dstValues")(0, 0)));
    });
  }
}

TEST(Eigen, AnArrayStopsAtItsFirstFailure) {
  const std::tuple<const char*, Dense, VokResult> cases[] = {
      {"Eigen.*_ma_.*", {{1, 2}, {2, 4}}, vokErrSingular},
      {"Eigen.*_ma_.*", Dense(3, 3), vokErrSingular},
      {"Eigen.*_ma_32f.*", {{1e30, 3.6e-7, 0}, {3.6e-7, 0, 0}, {0, 0, 1}}, vokErrNoConvergence}};
  for (const auto& [pattern, failing, status] : cases) {
    for (const std::string& name : exportsMatching(pattern)) {
      SCOPED_TRACE(name);
      Call call(name, Sizes(failing.rows).with("count", 3));
      call.write("src", symmetric(call.read("src")));
      call.write("src", 1, failing);
      EXPECT_EQ(call.run(), status);
      verify(call, 0);
      for (const char* result : {"dstValues", "dst"}) {
        if (!call.info.has(result)) continue;
        EXPECT_TRUE(failing.rows > 2 || call.untouched(result, 1));
        EXPECT_TRUE(call.untouched(result, 2));
      }
      if (failing.rows == 2) {
        EXPECT_EQ(call.read("buffer"), failing);
      }
    }
  }
}

/// Calls f(call, failing) with each export in both layouts: in an array, object `failing` of three
/// is m scaled by the square root of the type's largest value, and the others are ordinary.
void forEachScaled(const Dense& m, auto f) {
  for (const std::string& name : exportsMatching("Eigen.*")) {
    const bool single = exportNamed(name).elementSize() == 4;
    const double root =
        std::sqrt(single ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max());
    for (const Layout& layout : {layouts::packed, layouts::strided}) {
      SCOPED_TRACE(name + (layout.elemGap ? ", strided" : ", contiguous"));
      Call call(name, Sizes(m.rows).with("count", 3), layout);
      call.write("src", symmetric(call.read("src")));
      const int failing = call.count() > 1 ? 1 : 0;
      call.write("src", failing, root * m);
      f(call, failing);
    }
  }
}

// Squares, h or a radius that overflow would leave a column unreduced, a rotation of 0 or values
// that are not finite. Each fails as sweeps that run out do, and leaves what they leave.
TEST(Eigen, AnOverflowFailsAsSweepsThatRunOut) {
  const Dense cases[] = {
      0.6 * Dense{{1, 2}, {2, 1}},    // the determinant
      0.6 * Dense{{1, 2}, {NAN, 1}},  // the same: order 2 never reads element (1, 0)
      {{2, 1.9}, {1.9, 2}},           // a determinant of inf - inf, which fails the test of it
      0.5 * Dense{{1, 1}, {1, -1}},   // the root of the closed form
      0.0625 * Dense{{1, 1, 13}, {1, 2, 1}, {13, 1, 3}},  // h, whose tau of 0 reflects nothing
      0.4 * Dense{{1, 1, 1, 1, 1, 1},  // the squares of a column of order 6, and so h
                  {1, 1, -1, 1, -1, 1},
                  {1, -1, 1, 1, 1, -1},
                  {1, 1, 1, -1, 1, 1},
                  {1, -1, 1, 1, -1, 1},
                  {1, 1, -1, 1, 1, 1}},
      {{-0.7, 1e-18, 0}, {1e-18, 0, 1e-18}, {0, 1e-18, 0.8}},  // a radius of the sweeps
      {{0.8, 1e-18, 0}, {1e-18, 0, 1e-18}, {0, 1e-18, -0.7}},
  };
  for (const Dense& m : cases) {
    forEachScaled(m, [&](Call& call, int failing) {
      EXPECT_EQ(call.run(), vokErrNoConvergence) << m;
      if (failing > 0) verify(call, 0);
      EXPECT_TRUE(std::isnan(call.read("dstValues", failing)(0, 0)));
      for (const char* result : {"dstValues", "dst"}) {
        if (!call.info.has(result)) continue;
        EXPECT_TRUE(m.rows > 2 || call.untouched(result, failing));
        EXPECT_TRUE(failing == 0 || call.untouched(result, 2));
      }
    });
  }
}

// The reduction of this matrix leaves a NaN on the diagonal, alone in its block, so that it settles
// at once: no sweep meets it, and only the test of each settled value keeps the overflow from the
// values. The call fails as sweeps that run out do, and leaves no value that is not finite.
TEST(Eigen, AnOverflowWritesNoValueThatOverflowed) {
  const Dense s = {{0, -0.5, -0.5, 0}, {-0.5, 0, 1.2e162, 0}, {-0.5, 1.2e162, 1, 0}, {0, 0, 0, 2}};
  forEachKernel("Eigen.*_64f.*", s, [&](Call& call) {
    call.fill("dstValues", 0);
    EXPECT_EQ(call.run(), vokErrNoConvergence);
    for (const double value : call.read("dstValues").at) EXPECT_TRUE(std::isfinite(value));
  });
}

// Just below, the same patterns keep their intermediates finite, and succeed.
TEST(Eigen, LargeElementsThatDoNotOverflowSucceed) {
  const Dense cases[] = {
      0.25 * Dense{{1, 2}, {2, 1}},
      0.25 * Dense{{1, 1}, {1, -1}},
      0.03 * Dense{{1, 1, 13}, {1, 2, 1}, {13, 1, 3}},
  };
  for (const Dense& m : cases) {
    forEachScaled(m, [&](Call& call, int failing) {
      EXPECT_EQ(call.run(), vokOk) << m;
      verify(call, failing);
    });
  }
}

// An infinite element is no overflow: it flows through the arithmetic and the tests.
TEST(Eigen, AnInfiniteElementFlowsThrough) {
  const double inf = INFINITY;
  const std::pair<Dense, Dense> cases[] = {{{{inf, 0}, {0, 1}}, {{inf, NAN}}},
                                           {{{1, inf}, {inf, 1}}, {{inf, NAN}}},
                                           {diagonal({inf, 1, 2}), {{inf, 2, 1}}}};
  for (const auto& [s, values] : cases) {
    forEachKernel("Eigen.*", s, [&](Call& call) {
      EXPECT_EQ(call.run(), vokOk);
      EXPECT_EQ(call.read("dstValues"), values);
    });
  }
}

// A NaN is no overflow either. At order 2 its determinant fails the test for singularity. On the
// diagonal of a larger matrix it makes the first radius of every sweep NaN, which is not above
// epsilon: so each sweep ends at once, changing nothing, and the sweeps run out.
TEST(Eigen, ANaNElementFailsTheTestsThatItMeets) {
  const std::pair<Dense, VokResult> cases[] = {
      {{{1, NAN}, {NAN, 1}}, vokErrSingular},
      {{{NAN, 1, 0}, {1, 2, 1}, {0, 1, 3}}, vokErrNoConvergence},
      {{{1, 1, 0}, {1, NAN, 1}, {0, 1, 3}}, vokErrNoConvergence},
      {{{1, 1, 0}, {1, 2, 1}, {0, 1, NAN}}, vokErrNoConvergence}};
  for (const auto& [s, status] : cases) {
    forEachKernel("Eigen.*", s, [&](Call& call) {
      EXPECT_EQ(call.run(), status) << s;
      EXPECT_TRUE(std::isnan(call.read("dstValues")(0, 0)));
    });
  }
}

TEST(Eigen, AReducedColumnIsReflectedOnlyIfItsElementIsNegative) {
  const double c = 0.9238795, s = 0.3826834;
  const Dense values = {{3, 2.207107, 0.7928932}};
  expectOutcome("Eigen.*", {{1, 0.5, 0}, {0.5, 2, 0}, {0, 0, 3}},
                {vokOk, values, {{0, s, c}, {0, c, -s}, {1, 0, 0}}});
  expectOutcome("Eigen.*", {{1, -0.5, 0}, {-0.5, 2, 0}, {0, 0, 3}},
                {vokOk, values, {{0, s, c}, {0, -c, s}, {1, 0, 0}}});
}

TEST(Eigen, ASmallColumnIsReflectedUnlessTheKernelSkipsIt) {
  forEachKernel("EigenValuesVectors.*", Dense(3, 3), [](Call& call) {
    const double small = call.info.elementSize() == 4 ? -2e-4 : -1e-8;
    call.write("src", {{1, small, 0}, {small, 2, 0}, {0, 0, 3}});
    EXPECT_EQ(call.run(), vokOk);
    EXPECT_NEAR(call.read("dst")(1, 1), matches(call.info.name, ".*_ma_(32f.*|64f)") ? 1 : -1,
                1e-6);
  });
}

TEST(Eigen, ANaNChoosesQlSweepsOnlyForArraysWithVectors) {
  // Of the values 3 and 1, the 3 settles first. These exports leave it where it settled.
  const Dense s = {{2, 1, 0}, {1, 2, 0}, {0, 0, NAN}};
  forEachKernel("Eigen.*_ma_.*|EigenValuesVectorsSym_m_32f", s, [](Call& call) {
    EXPECT_EQ(call.run(), vokErrSingular);
    const bool ql = matches(call.info.name, ".*VectorsSym_ma_.*");
    EXPECT_NEAR(call.read("dstValues")(0, ql ? 0 : 1), 3, 1e-6);
  });
}

TEST(Eigen, OnlyOneKernelTakesATinyGAsPositive) {
  // g is epsilon / 8, or exactly 0, which no kernel takes as positive. The shift that it chooses
  // shows in the sign of the first vector.
  const std::pair<double, const char*> cases[] = {{1 + 0x1p-23, ".*_m_32f"}, {1, "none"}};
  for (const auto& [corner, positive] : cases) {
    forEachKernel("EigenValuesVectors.*32f.*", {{1, 4, 0}, {4, corner, 0}, {0, 0, 3}},
                  [&](Call& call) {
                    EXPECT_EQ(call.run(), vokOk);
                    EXPECT_EQ(call.read("dst")(0, 0) > 0, matches(call.info.name, positive));
                  });
  }
}

TEST(Eigen, VectorsSurviveASweepThatEndsEarly) {
  const Dense inQl = {{1, 1, 1, 1}, {1, -2, 0, 2}, {1, 0, 2, 0}, {1, 2, 0, -2}};
  const Dense inQr = {
      {2, -1, 1, 0, 1}, {-1, 0, 2, -2, 2}, {1, 2, -2, 1, -2}, {0, -2, 1, 3, 1}, {1, 2, -2, 1, -2}};
  expectSolved("Eigen.*", inQl);
  expectSolved("Eigen.*", inQr);
}

TEST(Eigen, TheReductionDropsNothingButNoise) {
  for (const auto& [type, epsilon] : {std::pair{"32f", 0x1p-23}, {"64f", 0x1p-52}}) {
    const std::string pattern = std::string("Eigen.*") + type + ".*";
    const double x = std::sqrt(epsilon) / 2;
    expectSolved(pattern, {{.01, 0, x}, {0, .01, 0}, {x, 0, .01}});
    expectSolved(pattern, {{1, -x / 4, x}, {-x / 4, 1, 0}, {x, 0, 1}});
    expectSolved(pattern, {{1, 1, x}, {1, 2, 1}, {x, 1, 3}});

    // Noise ends at 32 epsilon times the largest element.
    for (const int multiple : {128, 129}) {
      const double y = multiple * epsilon;
      forEachKernel(pattern, {{1, 0, y}, {0, 4, 0}, {y, 0, 1}}, [&](Call& call) {
        EXPECT_EQ(call.run(), vokOk);
        expectNear(call.read("dstValues"),
                   multiple == 128 ? Dense{{4, 1, 1}} : Dense{{4, 1 + y, 1 - y}}, 16 * epsilon);
      });
    }
  }
}

/// Symmetric matrices that are random, of small integers, near the identity, and with repeated
/// eigenvalues.
std::vector<Dense> awkwardMatrices(int n, std::mt19937& generator) {
  const Dense random = symmetric(Dense::random(n, n, generator)), unit = Dense::identity(n, n);
  Dense integers = random, repeated(n, n);
  for (double& x : integers.at) x = std::round(2 * x);
  for (int i = 0; i < n; ++i) repeated(i, i) = 1 + generator() % 2;
  const Dense u = Dense::random(1, n, generator);
  const Dense reflection = unit - 2 / (u * u.transposed())(0, 0) * u.transposed() * u;
  return {random, integers, unit + std::ldexp(1.0, -int(generator() % 40)) * random,
          symmetric(reflection * repeated * reflection)};
}

TEST(Eigen, EverySuccessIsAccurate) {
  std::mt19937 generator;
  int calls = 0, successes = 0;
  for (int n = 1; n <= 14; ++n) {
    for (const std::string& name : exportsMatching("Eigen.*")) {
      SCOPED_TRACE(name);
      Call call(name, Sizes(n).with("count", 1), n % 2 ? layouts::packed : layouts::strided);
      for (const Dense& s : awkwardMatrices(n, generator)) {
        call.write("src", s);
        ++calls;
        if (call.run() != vokOk) continue;
        ++successes;
        verify(call, 0);
      }
    }
  }
  EXPECT_GT(successes, 0.9 * calls);
}

/// A hash of every bit that an export gives for a fixed series of matrices. The series has columns
/// that are reduced and small, and rows long enough for spans, which start at several addresses.
uint32_t fingerprint(const std::string& name, Layout layout) {
  std::mt19937 generator;
  uint64_t hash = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const int n = std::array{2, 3, 4, 6, 14}[trial % 5];
    layout.offset = trial % 4 * exportNamed(name).elementSize();
    Call call(name, Sizes(n).with("count", 1), layout);
    Dense s(n, n);
    for (double& x : s.at) x = (int(generator() % 2001) - 1000) / 256.0;
    for (int r = 2; r < n && trial % 3 != 0; ++r) s(r, 0) = 0;
    if (trial % 3 == 2) s(1, 0) = -0.75 * std::sqrt(call.epsilon());
    call.write("src", symmetric(s));
    EXPECT_EQ(call.run(), vokOk);
    for (const char* result : {"dstValues", "dst"}) {
      if (!call.info.has(result)) continue;
      for (const double x : call.read(result).at) {
        hash = (std::rotl(hash, 23) ^ std::bit_cast<uint64_t>(x)) * 0x9E3779B97F4A7C15;
      }
    }
  }
  return hash >> 32;
}

TEST(Eigen, EachKernelKeepsItsBits) {
  const std::tuple<const char*, uint32_t, uint32_t> contiguousAndStrided[] = {
      {"EigenValuesSym_m_32f", 0x018036C1, 0x55333E9D},
      {"EigenValuesSym_m_32f_P", 0x55333E9D, 0x55333E9D},
      {"EigenValuesSym_m_64f.*", 0xCC1B4A5B, 0xCC1B4A5B},
      {"EigenValuesSym_ma_32f.*", 0xC941AC96, 0xC941AC96},
      {"EigenValuesSym_ma_64f.*", 0x044D43C3, 0x044D43C3},
      {"EigenValuesVectorsSym_m_32f.*", 0x2BB7A8AC, 0x2BB7A8AC},
      {"EigenValuesVectorsSym_ma_32f", 0x29A7B424, 0x5821D794},
      {"EigenValuesVectorsSym_ma_32f_P", 0x82E5A82F, 0x82E5A82F},
      {"EigenValuesVectorsSym_ma_32f_L", 0x4EBB9137, 0x82E5A82F},
      {"EigenValuesVectorsSym_(m_64f|ma_64f_L)", 0xB5CB2E53, 0xB940F861},
      {"EigenValuesVectorsSym_ma?_64f_P", 0xB940F861, 0xB940F861},
      {"EigenValuesVectorsSym_ma_64f", 0x763F1614, 0x7A096298}};
  for (const auto& [pattern, contiguous, strided] : contiguousAndStrided) {
    for (const std::string& name : exportsMatching(pattern)) {
      EXPECT_EQ(fingerprint(name, layouts::packed), contiguous) << name;
      EXPECT_EQ(fingerprint(name, layouts::strided), strided) << name;
    }
  }
}

}  // namespace
}  // namespace vokm::test
