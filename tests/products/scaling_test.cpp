#include <gtest/gtest.h>

#include <cmath>

#include "support/faults.h"
#include "support/model.h"
#include "support/overlaps.h"

namespace vokm::test {
namespace {

const std::string scaling = "Mul_[vmt]a?c_.*";

const bool model =
    addModel({scaling, [](const Call& call, int k) {
                expectNear(call.read("dst", k), call.read("val")(0, 0) * call.read("src", k),
                           call.epsilon());
              }});

TEST(Scaling, OrdersOfChecks) {
  expectOrderOfChecks("Mul_.c_.*", "nulls sizes strides shifts");
  expectOrderOfChecks("Mul_.ac_.*", "nulls count sizes elementPointers strides shifts");
}

TEST(Scaling, EveryPathFollowsTheSseControlsAlone) {
  for (const std::string& name : exportsMatching(scaling)) {
    for (const int size : {2, 3, 6, 13}) {
      for (const Layout& layout : {layouts::packed, layouts::strided}) {
        Call call(name, size, layout);
        const double e = call.epsilon();
        call.fill("src", 1 + e);
        call.fill("val", 1 + e);
        call.run({.x87Precision = 24, .sseRounding = Rounding::up});
        const Dense dst = call.read("dst", 1);
        EXPECT_EQ(dst, Dense(dst.rows, dst.cols, 1 + 3 * e)) << name << " at size " << size;
      }
    }
  }
}

TEST(Scaling, WorksInPlace) { expectInPlaceOnPlainSources("Mul_(vc|vac|mc)_.*"); }

// Doubles of the lengths 3 to 6 go in pairs.
TEST(Scaling, AnOverlappingVectorGoesOneElementAtATime) {
  const std::pair<const char*, std::vector<int>> cases[] = {{"vokmMul_vc_32f", {4, 10, 20}},
                                                            {"vokmMul_vc_64f", {2, 7, 9, 20}}};
  for (const auto& [name, lengths] : cases) {
    for (const int len : lengths) {
      Call call(name, len);
      call.fill("val", 2);
      EXPECT_EQ(runOneElementAbove(call, "src").at.back(), std::exp2(len)) << name << ", " << len;
    }
  }
}

}  // namespace
}  // namespace vokm::test
