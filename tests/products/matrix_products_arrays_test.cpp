#include <gtest/gtest.h>

#include "support/call.h"

namespace vokm::test {
namespace {

// Objects are done in ascending order in every description, so of two objects that share a
// destination the later one's result remains.
TEST(MatrixProductsOfArrays, TheLaterOfTwoObjectsThatShareADestinationWins) {
  for (const std::string& name : exportsMatching("Mul_([mt]a[mt]a|[mt][mt]a)_..f_L")) {
    for (const int order : {2, 3}) {
      Call call(name, Sizes(order).with("count", 3));
      call.run();
      const Dense later = call.read("dst", 1);
      call.table("dst")[0] = call.table("dst")[1];
      call.run();
      EXPECT_EQ(call.read("dst", 1), later) << name << ", order " << order;
    }
  }
}

}  // namespace
}  // namespace vokm::test
