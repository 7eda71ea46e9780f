#include <gtest/gtest.h>

#include "support/call.h"
#include "support/overlaps.h"

namespace vokm::test {
namespace {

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
