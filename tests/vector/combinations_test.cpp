#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "support/faults.h"
#include "support/model.h"
#include "support/overlaps.h"
#include "support/packed_paths.h"

namespace vokm::test {
namespace {

const std::string combinations = "(LComb|Saxpy)_.*";

const bool lcomb = addModel({"LComb_.*", [](const Call& call, int k) {
                               const Dense first = call.read("scale1")(0, 0) * call.read("src1", k);
                               const Dense second =
                                   call.read("scale2")(0, 0) * call.read("src2", k);
                               expectNear(call.read("dst", k), first + second, 2 * call.epsilon());
                             }});

const bool saxpy =
    addModel({"Saxpy_.*", [](const Call& call, int k) {
                const Dense first = call.read("scale")(0, 0) * call.read("src1", k);
                expectNear(call.read("dst", k), first + call.read("src2", k), 2 * call.epsilon());
              }});

/// Makes every element a * scale + b. In LComb the scaled vector may be either source.
void setOperands(Call& call, double a, double scale, double b, bool scaleSrc2 = false) {
  call.fill(scaleSrc2 ? "src2" : "src1", a);
  call.fill(scaleSrc2 ? "src1" : "src2", b);
  if (call.info.has("scale")) return call.fill("scale", scale);
  call.fill(scaleSrc2 ? "scale2" : "scale1", scale);
  call.fill(scaleSrc2 ? "scale1" : "scale2", 1);
}

/// Whether SSE rounds every operation of this call.
bool takesSse(const std::string& name, int len, bool contiguous) {
  if (!contiguous) return false;
  if (matches(name, "LComb_vv_32f|Saxpy_vv_..f")) return true;
  return len >= 3 && len <= 6 && matches(name, "LComb_.*_64f|Saxpy_vava_64f|.*_64f_L");
}

TEST(Combinations, OrdersOfChecks) {
  expectOrderOfChecks("(LComb|Saxpy)_vv_.*", "nulls sizes strides shifts");
  expectOrderOfChecks("(LComb|Saxpy)_(vav|vva|vava)_.*",
                      "nulls count sizes elementPointers strides shifts");
}

TEST(Combinations, EachPathRoundsTheProductsThatItShould) {
  // (1 + d)^2 - 1 keeps its d^2 only if the product is not rounded to the element type.
  for (const std::string& name : exportsMatching(combinations)) {
    const bool single = exportNamed(name).elementSize() == 4;
    const double d = single ? 0x1p-12 : 0x1p-27;
    for (const int len : {2, 3, 4, 5, 6, 7, 13}) {
      for (const bool contiguous : {true, false}) {
        for (const bool scaleSrc2 : {false, name.starts_with("vokmLComb")}) {
          const bool scaledOnce =
              len >= 3 && len <= 6 && matches(name, scaleSrc2 ? "LComb_vav_.*" : "Saxpy_vva_.*");
          const bool rounded = takesSse(name, len, contiguous) || (single && scaledOnce);
          Call call(name, len, contiguous ? layouts::packed : layouts::strided);
          setOperands(call, 1 + d, 1 + d, -1, scaleSrc2);
          call.run({.x87Precision = single ? 53 : 64});
          EXPECT_EQ(call.read("dst", 1), Dense(1, len, rounded ? 2 * d : 2 * d + d * d))
              << name << " at length " << len << (contiguous ? ", contiguous" : "");
        }
      }
    }
  }
}

TEST(Combinations, OnlyTheX87PathsSurviveAProductBeyondTheRange) {
  for (const std::string& name : exportsMatching("(LComb|Saxpy)_.*_64f.*")) {
    for (const int len : {4, 7}) {
      Call call(name, len);
      setOperands(call, 0x1p1023, 2, -0x1p1023);
      call.run();
      EXPECT_EQ(call.read("dst", 1), Dense(1, len, takesSse(name, len, true) ? INFINITY : 0x1p1023))
          << name << " at length " << len;
    }
  }
}

TEST(Combinations, FloatArraysFollowTheX87ControlsExceptForAnUnpairedVectorOf3) {
  for (const std::string& name : exportsMatching("(LComb|Saxpy)_(vav|vva|vava)_32f.*")) {
    for (const auto [len, count] : {std::array{3, 1}, {3, 2}, {3, 3}, {4, 3}, {7, 3}}) {
      Call call(name, Sizes(len).with("count", count));
      setOperands(call, 0x1p-31, 2, 1);
      call.run({.x87Rounding = Rounding::up});
      for (int k = 0; k < count; ++k) {
        const bool unpaired = matches(name, "Saxpy_vva_.*") && len == 3 && k == count / 2 * 2;
        EXPECT_EQ(call.read("dst", k), Dense(1, len, unpaired ? 1 : 1 + 0x1p-23)) << name;
      }
    }
  }
}

TEST(Combinations, AScaleOfZeroTakesNoShortcut) {
  for (const std::string& name : exportsMatching(combinations)) {
    Call call(name, 4);
    setOperands(call, INFINITY, 0, 1);
    call.run();
    EXPECT_EQ(call.read("dst"), Dense(1, 4, NAN)) << name;
  }
}

// Where NaNs meet on the x87 unit, the one of the largest payload comes out, whatever the order and
// the signs: so a scale of the largest payload shows that every bit of the argument arrived.
TEST(Combinations, TwoNaNsInOneX87SumGiveTheLargestPayloadAndScalesArriveWhole) {
  const auto nan = [](uint64_t payload, bool negative) {
    return std::bit_cast<double>(payload | 0x7FF8000000000000 | uint64_t{negative} << 63);
  };
  for (const std::string& name : exportsMatching("(LComb|Saxpy)_.*_64f.*")) {
    for (const int len : {4, 7}) {
      for (const int largest : {0, 1, 2}) {
        // The scale, src1 and src2, one of them of the largest payload.
        const double scale = nan(largest == 0 ? 9 : 1, true), a = nan(largest == 1 ? 9 : 2, false),
                     b = nan(largest == 2 ? 9 : 3, true);
        Call call(name, len, layouts::strided);
        setOperands(call, a, scale, b);
        if (call.info.has("scale2")) call.fill("scale2", nan(4, false));
        const double expected = largest == 0 ? scale : largest == 1 ? a : b;
        for (const Controls controls : {Controls{}, {.x87Precision = 64}, {.flushToZero = true}}) {
          call.scribble("dst", len);
          ASSERT_EQ(call.run(controls), vokOk) << name;
          for (int k = 0; k < call.count(); ++k) {
            for (int i = 0; i < len; ++i) {
              uint64_t bits;
              std::memcpy(&bits, call.address("dst", k, 0, i), sizeof bits);
              EXPECT_EQ(bits, std::bit_cast<uint64_t>(expected))
                  << name << " at length " << len << ", element " << i << ", " << controls;
            }
          }
        }
      }
    }
  }
}

TEST(Combinations, WorkInPlace) { expectInPlaceOnPlainSources(combinations); }

TEST(Combinations, OverlappingContiguousVectorsGoOneElementAtATime) {
  for (const std::string& name : exportsMatching("(LComb|Saxpy)_vv_..f")) {
    for (const int len : {2, name == "vokmLComb_vv_32f" ? 4 : 7, 16}) {
      Call call(name, len);
      setOperands(call, 1, 2, 0);
      EXPECT_EQ(runOneElementAbove(call, "src1").at.back(), std::exp2(len)) << name;
    }
  }
}

TEST(Combinations, LCombReadsTheSingleVectorOnceOnlyAtLengths3To6) {
  for (const std::string& name : exportsMatching("LComb_vav_.*")) {
    for (const int len : {2, 3, 6, 7}) {
      // src2 is the first object of dst.
      Call call(name, len);
      call.alias("src2", "dst");
      if (name.ends_with("_L")) call.argument("src2") = call.address("dst", 0, 0, 0);
      setOperands(call, 1, 2, 10);
      call.run();
      EXPECT_EQ(call.read("dst", 1), Dense(1, len, len == 3 || len == 6 ? 12 : 14)) << name;
    }
  }
}

}  // namespace
}  // namespace vokm::test
