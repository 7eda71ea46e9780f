#include <gtest/gtest.h>

#include <numeric>

#include "support/call.h"
#include "support/faults.h"
#include "support/model.h"
#include "support/overlaps.h"

namespace vokm::test {
namespace {

/// The names of the left and the right operand of the formula.
std::array<std::string, 2> operandsOf(const Call& call) {
  if (!call.info.has("val")) return {"src1", "src2"};
  if (call.info.name.starts_with("vokmSub_cv")) return {"val", "src"};
  return {"src", "val"};
}

double signOfRight(const Call& call) { return call.info.name.starts_with("vokmSub") ? -1 : 1; }

/// An operand in the shape of the result.
Dense spread(const Call& call, const std::string& operand, int k) {
  const Dense dst = call.read("dst", k), x = call.read(operand, k);
  return operand == "val" ? Dense(dst.rows, dst.cols, x(0, 0)) : x;
}

const bool model =
    addModel({"(Add|Sub)_.*", [](const Call& call, int k) {
                const auto [left, right] = operandsOf(call);
                expectNear(call.read("dst", k),
                           spread(call, left, k) + signOfRight(call) * spread(call, right, k),
                           call.epsilon());
              }});

/// Runs the call on operands that make every element a + b.
void runOn(Call& call, double a, double b, Controls controls = {}) {
  const auto [left, right] = operandsOf(call);
  call.fill(left, a);
  call.fill(right, signOfRight(call) * b);
  EXPECT_EQ(call.run(controls), vokOk);
}

/// The unit that rounded each element of the last object: x for the x87 unit and s for SSE, which
/// alone flushes a subnormal sum.
std::string unitsOf(Call call) {
  const double subnormal = call.info.elementSize() == 4 ? 0x1p-140 : 0x1p-1060;
  runOn(call, subnormal, subnormal, {.flushToZero = true});
  std::string units;
  for (const double x : call.read("dst", call.count() - 1).at) {
    units += x == 2 * subnormal ? 'x' : x == 0 ? 's' : '?';
  }
  return units;
}

/// Whether SSE computes contiguous objects of this order or length, which is too short for spans.
bool takesSse(const std::string& name, int size) {
  if (matches(name, ".*_(vc|cv)_32f")) return true;
  if (size < 3 || size > 6 || !matches(name, ".*_64f(_L)?")) return false;
  if (matches(name, "Add_((mm|tm|tt)_64f|(mam|mama)_64f_L)")) return size < 6;
  return !matches(name, "..._(mam|tat|mama)_64f|(Add_mat|Sub_mata)_64f_L");
}

TEST(Sums, OrdersOfChecks) {
  const std::pair<const char*, const char*> orders[] = {
      {"Add_mam_..f", "nulls count strides sizes"},
      {"Add_mam_32f_P", "nulls count sizes strides elementPointers shifts"},
      {"Add_mam_64f_P", "nulls count sizes strides shifts elementPointers"},
      {"Sub_vav_32f_P", "nulls sizes elementPointers strides count shifts"},
      {"Sub_vav_(..f|..f_L|64f_P)", "nulls sizes elementPointers strides shifts count"},
      {"(Add|Sub)_[vcmt]{2}_.*", "nulls sizes strides shifts"},
      {"Add_(mam_..f_L|vav_.*)|(Add|Sub)_(vac|tam|.at|..a|.a.a)_.*|Sub_mam_.*",
       "nulls count sizes elementPointers strides shifts"}};
  for (const auto& [pattern, order] : orders) expectOrderOfChecks(pattern, order);
}

TEST(Sums, EachSmallSizeTakesItsUnit) {
  for (const std::string& name : exportsMatching("(Add|Sub)_.*")) {
    for (int size = 2; size <= 7; ++size) {
      SCOPED_TRACE(name + " at size " + std::to_string(size));
      const int elements = exportNamed(name).has("len") ? size : size * size;
      EXPECT_EQ(unitsOf(Call(name, size)), std::string(elements, takesSse(name, size) ? 's' : 'x'));
      EXPECT_EQ(unitsOf(Call(name, size, layouts::strided)), std::string(elements, 'x'));
    }
    if (exportNamed(name).has("len")) continue;
    EXPECT_EQ(unitsOf(Call(name, Sizes(3).with("height", 4))), std::string(12, 'x')) << name;
  }
}

TEST(Sums, LongVectorsTakeSseInTheAlignedSpanOfDst) {
  const char* const floatSpans = "(Add|Sub)_(vv_32f|(vav|vava)_32f_L)";
  const struct {
    const char* pattern;
    int dstOffset;
    std::string units;
  } cases[] = {{floatSpans, 0, "xxxxxxxxxx"},
               {floatSpans, 0, "ssssssssxxx"},
               {floatSpans, 4, "xxxssssssss"},
               {floatSpans, 12, "xssssssssssssssssxx"},
               {floatSpans, 2, "xxxxxxxxxxxx"},
               {"(Add|Sub)_vv_64f", 0, "xxxxxxxx"},
               {"(Add|Sub)_vv_64f", 0, "ssssssssx"},
               {"(Add|Sub)_vv_64f", 8, "xssssssss"},
               {"(Add|Sub)_vv_64f", 4, "xxxxxxxxxx"},
               {"(Add|Sub)_(vc|cv)_32f", 4, "sssssssssssss"},
               {"(Add|Sub)_(vc|cv)_64f|(Add|Sub)_(vac|cva|vva)_.*", 0, "xxxxxxxxxxxx"},
               {"(Add|Sub)_(vav|vava)_(..f|64f_L)", 0, "xxxxxxxxxxxx"}};
  for (const auto& [pattern, offset, units] : cases) {
    for (const std::string& name : exportsMatching(pattern)) {
      const Sizes sizes = Sizes(units.size()).with("count", 1);
      EXPECT_EQ(unitsOf(Call(name, sizes, {}, {{"dst", {.offset = offset}}})), units) << name;
    }
  }
}

TEST(Sums, ContiguousArraysFollowEachX87Control) {
  const double nearTie = 0x1p-53 + 0x1p-105;
  const struct {
    const char* type;
    Controls controls;
    double addedToOne, sum;
  } cases[] = {{"64f", {}, nearTie, 1 + 0x1p-52},
               {"64f", {.x87Precision = 64}, nearTie, 1},
               {"64f", {.x87Precision = 24}, 0x1p-30, 1},
               {"32f", {.x87Rounding = Rounding::up}, 0x1p-30, 1 + 0x1p-23},
               {"32f", {.sseRounding = Rounding::up}, 0x1p-30, 1}};
  for (const auto& [type, controls, addedToOne, sum] : cases) {
    for (const std::string& name : exportsMatching("(Add|Sub)_(mama|tat)_" + std::string(type))) {
      for (const int order : {2, 5}) {
        Call call(name, order);
        runOn(call, 1, addedToOne, controls);
        EXPECT_EQ(call.read("dst", 1), Dense(order, order, sum)) << name;
      }
    }
  }
}

TEST(Sums, EqualOperandsGivePositiveZeroInEitherOrder) {
  for (const std::string& name : exportsMatching("Sub_(cv|cva|vva|mma)_.*")) {
    Call call(name, 5);
    runOn(call, 3, -3);
    const Dense dst = call.read("dst");
    EXPECT_EQ(dst, Dense(dst.rows, dst.cols, +0.0)) << name;
  }
}

TEST(Sums, WorkInPlace) { expectInPlaceOnPlainSources("(Add|Sub)_.*"); }

TEST(Sums, AddByElementPointersMayOverwriteATransposedSourceAtOrders3To6) {
  for (const std::string& name : exportsMatching("Add_(tm|tt|tama|tata)_..f_P")) {
    for (int order = 3; order <= 6; ++order) {
      Call separate(name, order), inPlace(name, order);
      inPlace.alias("dst", "src1");
      separate.run();
      inPlace.run();
      EXPECT_EQ(inPlace.read("dst", 1), separate.read("dst", 1)) << name;
    }
  }
}

/// The sums or differences of the operands of object k, each rounded once to the element type.
Dense roundedSums(const Call& call, int k) {
  const auto [left, right] = operandsOf(call);
  const Dense a = spread(call, left, k), b = signOfRight(call) * spread(call, right, k);
  Dense sums = a;
  for (size_t i = 0; i < sums.at.size(); ++i) {
    sums.at[i] = call.info.elementSize() == 4 ? float(a.at[i]) + float(b.at[i]) : a.at[i] + b.at[i];
  }
  return sums;
}

/// Every export that the pattern matches, on every path: each size that is unrolled or looped, each
/// layout that takes the contiguous or the general kernel, with or without gaps.
void expectEachRoundedOnceOnEveryPath(const std::string& pattern) {
  for (const std::string& name : exportsMatching(pattern)) {
    std::vector<Sizes> sizes = {1, 2, 3, 4, 5, 6, 7};
    std::vector<Layout> layouts = {
        layouts::packed, layouts::padded, layouts::strided, {.objGap = 1}};
    if (exportNamed(name).has("len")) {
      // Long vectors: each head that aligns `dst`, the span, and a tail.
      sizes.insert(sizes.end(), {8, 9, 10, 11, 12, 19});
      layouts.insert(layouts.end(), {{.offset = 4}, {.offset = 8}, {.offset = 12}});
    } else {
      sizes.push_back(Sizes(3).with("height", 4));
    }
    // A sum of two binary32 values rounds alike at every x87 precision.
    std::vector<Controls> controls = {{}};
    if (name.find("_32f") != name.npos)
      controls.insert(controls.end(), {{.x87Precision = 24}, {.x87Precision = 64}});
    for (const Sizes& size : sizes) {
      for (const Layout& layout : layouts) {
        for (const Controls& control : controls) {
          Call call(name, size, layout);
          ASSERT_EQ(call.run(control), vokOk) << name;
          for (int k = 0; k < call.count(); ++k) {
            EXPECT_EQ(call.read("dst", k), roundedSums(call, k))
                << name << " at size " << size.all << ", precision " << control.x87Precision;
          }
        }
      }
    }
  }
}

TEST(Sums, AddWritesEachSumRoundedOnceOnEveryPath) { expectEachRoundedOnceOnEveryPath("Add_.*"); }

TEST(Differences, SubWritesEachDifferenceRoundedOnceOnEveryPath) {
  expectEachRoundedOnceOnEveryPath("Sub_.*");
}

/// Describes `dst` on the storage of the transposed `source`, each element of `dst` on the source
/// element that its own sum uses.
void overlayOnTranspose(Call& call, const std::string& source) {
  std::byte** const table = call.table("dst");
  call.alias("dst", source);
  if (call.info.name.ends_with("_P")) {
    const int width = call.size("width"), height = call.size("height");
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) table[r * width + c] = call.table(source)[c * height + r];
    }
    call.argument("dst") = table;
  } else {
    call.argument("dstRowStride") = call.argument(source + "ElemStride");
    call.argument("dstElemStride") = call.argument(source + "RowStride");
  }
}

TEST(Sums, AddMayOverwriteATransposedSourcePositionForPosition) {
  for (const std::string& name : exportsMatching("Add_(tm|tt|tam|tat|tama|tata)_.*")) {
    const Export& e = exportNamed(name);
    for (const OperandInfo& o : e.operands) {
      if (!o.isSource || o.code != 't' || o.isArray != e.has("count")) continue;
      for (const Sizes& size : {Sizes(3), Sizes(6), Sizes(7), Sizes(3).with("height", 4)}) {
        for (const Layout& layout : {layouts::packed, layouts::strided}) {
          Call separate(name, size, layout), inPlace(name, size, layout);
          overlayOnTranspose(inPlace, o.name);
          ASSERT_EQ(separate.run(), vokOk);
          ASSERT_EQ(inPlace.run(), vokOk);
          for (int k = 0; k < separate.count(); ++k) {
            EXPECT_EQ(inPlace.read("dst", k), separate.read("dst", k))
                << name << " on " << o.name << " at size " << size.all;
          }
        }
      }
    }
  }
}

TEST(Sums, OverlappingLongVectorsGoOneElementAtATime) {
  std::vector<double> twoAndUp(20);
  std::iota(twoAndUp.begin(), twoAndUp.end(), 2);
  for (const std::string& name : exportsMatching("(Add|Sub)_(vv|vc)_..f")) {
    Call call(name, twoAndUp.size());
    const auto [left, right] = operandsOf(call);
    call.fill(right, signOfRight(call));
    EXPECT_EQ(runOneElementAbove(call, left), Dense::row(twoAndUp)) << name;
  }
}

/// Each element of each object of a vector array, as 's' where SSE rounded it and 'x' where the x87
/// unit did: under flush-to-zero only SSE loses the sum of two subnormals.
std::vector<std::string> unitsPerObject(Call& call) {
  const double subnormal = call.info.elementSize() == 4 ? 0x1p-140 : 0x1p-1060;
  call.fill("src1", 3 * subnormal);
  call.fill("src2", subnormal);
  EXPECT_EQ(call.run({.flushToZero = true}), vokOk);
  std::vector<std::string> objects;
  for (int k = 0; k < call.count(); ++k) {
    std::string units;
    for (const double x : call.read("dst", k).at) {
      units += x == 2 * subnormal ? 'x' : x == 0 ? 's' : '?';
    }
    objects.push_back(units);
  }
  return objects;
}

TEST(Differences, LayoutFormsPlaceTheSpanOfEachVectorByItsOwnAddress) {
  // Vectors of 11 floats, 13 apart, whose starts lie 0, 4 and 8 bytes past a 16-byte boundary.
  const std::vector<std::string> units = {"ssssssssxxx", "xxxssssssss", "xxssssssssx"};
  for (const std::string& name : exportsMatching("Sub_(vav|vava)_32f_L")) {
    Call call(name, Sizes(11).with("count", 3), {}, {{"dst", {.objGap = 2}}});
    EXPECT_EQ(unitsPerObject(call), units) << name;
  }
}

TEST(Differences, AConstantMinusAnOverlappingVectorGoesOneElementAtATime) {
  // dst lies one element above src, so each element's subtrahend is the difference just stored.
  std::vector<double> alternating(20);
  for (size_t j = 0; j < alternating.size(); ++j) alternating[j] = j % 2;
  for (const std::string& name : exportsMatching("Sub_cv_..f")) {
    Call call(name, alternating.size());
    call.fill("val", 1);
    EXPECT_EQ(runOneElementAbove(call, "src"), Dense::row(alternating)) << name;
  }
}

}  // namespace
}  // namespace vokm::test
