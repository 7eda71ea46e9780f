#include <gtest/gtest.h>

#include "support/call.h"

namespace vokm::test {
namespace {

// A product of 2 x 3 by 3 x 4, whichever factor is transposed: each table has its own count of
// entries, which a square product would hide.
TEST(MatrixProductsSingle, TablesOfElementPointersAreCheckedUpToTheirOwnCounts) {
  for (const std::string& name : exportsMatching("Mul_([mt]a[mt]a?|[mt][mt]a)_..f_P")) {
    const Export& e = exportNamed(name);
    const bool left = e.operand("src1").code == 't', right = e.operand("src2").code == 't';
    const Sizes sizes = Sizes(3)
                            .with(left ? "src1Width" : "src1Height", 2)
                            .with(right ? "src2Height" : "src2Width", 4);
    for (const auto& [operand, entries] : {std::pair{"src1", 6}, {"src2", 12}, {"dst", 8}}) {
      Call call(name, sizes);
      ASSERT_EQ(call.run(), vokOk) << name;
      call.table(operand)[entries - 1] = nullptr;
      EXPECT_EQ(call.run(), vokErrNullPtr) << name << ", " << operand;
    }
  }
}

}  // namespace
}  // namespace vokm::test
