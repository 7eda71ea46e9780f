// An array call of one object whose object alone goes on the x87 unit, as the form for one object
// does, without reading the controls: where two NaNs meet, the x87 unit keeps the one of the larger
// payload, whatever their order and signs, where the packs that the controls would allow keep the
// first.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/call.h"

namespace vokm::test {
namespace {

/// A quiet NaN of each type, the second of the larger payload and negative.
struct NaNs {
  double smaller, larger;
  std::uint64_t largerBits;  // as stored, in the element type
};

NaNs nansOf(int elementSize) {
  if (elementSize == 4) {  // 0x7FC00001 and 0xFFC00002 as floats
    return {std::bit_cast<double>(0x7FF8000020000000), -std::bit_cast<double>(0x7FF8000040000000),
            0xFFC00002};
  }
  return {std::bit_cast<double>(0x7FF8000000000001), -std::bit_cast<double>(0x7FF8000000000002),
          0xFFF8000000000002};
}

TEST(OneObjectInAnArray, TwoNaNsInOneX87ExpressionGiveTheX87NaN) {
  // Each case puts the two NaNs at the places (r, c) of its operands, which meet in one element
  // of the result, (0, 0), or in its one sum.
  const struct {
    const char* name;
    std::vector<int> orders;
    const char *first, *second;
    int secondRow, secondCol;
  } cases[] = {
      {"vokmAdd_mama_32f", {3, 4}, "src1", "src2", 0, 0},
      {"vokmAdd_mama_64f", {3, 4}, "src1", "src2", 0, 0},
      {"vokmSub_mam_64f", {3, 4}, "src1", "src2", 0, 0},
      {"vokmSaxpy_vava_32f", {3, 5, 6}, "src1", "src2", 0, 0},
      {"vokmDotProduct_vava_32f", {3, 4, 5, 6}, "src1", "src1", 0, -1},
      {"vokmTrace_ma_32f", {3, 4, 5}, "src", "src", -1, -1},
      {"vokmFrobNorm_ma_64f", {3, 4, 6}, "src", "src", -1, -1},
      // Its count of one fixed, it then asks nothing.
      {"vokmMul_mva_32f", {3, 4, 5, 6}, "src1", "src2", 0, 1},
      // Factors read where they lie, apart from dst, at order 3, and copies at 4: the NaNs meet in
      // one product, and in one sum.
      {"vokmMul_mama_64f", {3, 4}, "src1", "src2", 0, 0},
      {"vokmMul_mama_64f", {3, 4}, "src1", "src2", 1, 0},
  };
  for (const auto& [name, orders, first, second, secondRow, secondCol] : cases) {
    for (const int n : orders) {
      Call call(name, Sizes(n).with("count", 1));
      const NaNs nans = nansOf(call.info.elementSize());
      const int row = secondRow < 0 ? n - 1 : secondRow, col = secondCol < 0 ? n - 1 : secondCol;
      for (const auto& [a, b] :
           {std::pair{nans.smaller, nans.larger}, {nans.larger, nans.smaller}}) {
        for (const std::string operand : {first, second}) call.fill(operand, 1);
        if (call.info.has("scale")) call.fill("scale", 1);
        Dense x = call.read(first);
        x(0, 0) = a;
        call.write(first, 0, x);
        Dense y = call.read(second);
        y(row, col) = b;
        call.write(second, 0, y);
        for (const Controls controls : {Controls{}, {.x87Precision = 64}, {.flushToZero = true}}) {
          call.scribble("dst", 7);
          ASSERT_EQ(call.run(controls), vokOk) << name;
          std::uint64_t bits = 0;
          std::memcpy(&bits, call.address("dst", 0, 0, 0), call.info.elementSize());
          EXPECT_EQ(bits, nans.largerBits) << name << " of order " << n;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vokm::test
