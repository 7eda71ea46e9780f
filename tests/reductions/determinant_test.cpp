#include <gtest/gtest.h>

#include <cmath>

#include "support/faults.h"
#include "support/model.h"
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
    const std::pair<Dense, double> cases[] = {{Dense(1, 1, -2.5), -2.5},
                                              {Dense(1, 1, -e), 0},
                                              {Dense(1, 1, NAN), 0},
                                              {{{0, 1}, {1, 0}}, -1},
                                              {{{e, 0}, {0, 1}}, e},
                                              {{{1, 0}, {0, e}}, 0},
                                              {{{e / 2, 0}, {0, -1}}, 0},
                                              {{{1, 1}, {NAN, 1}}, 0},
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

}  // namespace
}  // namespace vokm::test
