#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "support/packed_paths.h"
#include "support/spacing.h"

namespace vokm::test {
namespace {

/// A signalling NaN and a quiet one, of different payloads.
const double signalling = std::bit_cast<double>(0x7FF4000000000003);
const double quiet = -std::bit_cast<double>(0x7FF8000000000002);

/// Det and Invert eliminate a copy of their matrix in the work space at the order 2 (unrolled) and
/// from 7 on (looped). The copy moves bits: a signalling NaN in it stays one. Row 0 is the first
/// pivot row in every case, so that it and column 0 keep the copy's bits. The two NaNs either end
/// the elimination at its first pivot or meet in one x87 update, and any NaN among the pivots makes
/// the matrix count as singular.
TEST(PivotBuffer, ACopyKeepsEveryBitAndTwoNaNsMakeTheMatrixSingular) {
  const struct {
    int r, c;
  } places[][2] = {{{0, 1}, {1, 1}},   // meet in a(1, 1) - a(0, 1) * m
                   {{0, 0}, {1, 0}},   // the first pivot a NaN
                   {{1, 0}, {1, 1}}};  // meet in a(1, 1) - a(0, 1) * (a(1, 0) / a(0, 0))
  for (const auto& [name, layout] :
       kernelsMatching("(Det|Invert)_ma?_64f(_P|_L)?", Spacing::either)) {
    for (const int n : {2, 7}) {
      for (const auto& twoNaNs : places) {
        for (const bool signallingFirst : {true, false}) {
          Dense a = Dense::identity(n, n);
          a(0, 0) = 4, a(1, 0) = 1, a(0, 1) = 3;
          a(twoNaNs[0].r, twoNaNs[0].c) = signallingFirst ? signalling : quiet;
          a(twoNaNs[1].r, twoNaNs[1].c) = signallingFirst ? quiet : signalling;
          Call call(name, Sizes(n).with("count", 1), layout);
          call.write("src", 0, a);
          const bool inverse = name.starts_with("vokmInvert");
          for (const Controls& controls : everyControlState()) {
            call.scribble("buffer", n);
            call.scribble("dst", n);
            const auto untouched = call.bytes("dst");
            ASSERT_EQ(call.run(controls), inverse ? vokErrSingular : vokOk) << name << " of " << a;
            if (inverse) {
              EXPECT_EQ(call.bytes("dst"), untouched) << name << " of " << a;
            } else {
              EXPECT_EQ(std::bit_cast<uint64_t>(call.read("dst")(0, 0)), 0) << name << " of " << a;
            }
            const auto buffer = call.bytes("buffer");
            for (int i = 0; i < n; ++i) {
              for (const auto& [r, c] : {std::pair{0, i}, {i, 0}}) {
                uint64_t bits;
                std::memcpy(&bits, &buffer[(r * n + c) * sizeof bits], sizeof bits);
                EXPECT_EQ(bits, std::bit_cast<uint64_t>(a(r, c)))
                    << name << " of " << a << ", element (" << r << ", " << c << "), " << controls;
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vokm::test
