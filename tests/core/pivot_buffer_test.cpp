// What the elimination of order 2 leaves in the caller's buffer, for Det and Invert alike: the
// matrix copied, the one element that its step updates, and the row numbers by position.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "support/call.h"
#include "support/packed_paths.h"
#include "support/spacing.h"

namespace vokm::test {
namespace {

/// An element of a case, as bits, so that a signalling NaN reaches the export as one.
struct Bits {
  std::uint64_t of64f;
  std::uint32_t of32f;
};

Bits bitsOf(double x) {
  const float narrow = float(x);
  return {std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint32_t>(narrow)};
}

const Bits signalling = {0x7FF4000000000000, 0x7FA00000};
const Bits firstNaN = {std::bit_cast<std::uint64_t>(nanPairs[0].first), 0x7FC00001};
const Bits secondNaN = {std::bit_cast<std::uint64_t>(nanPairs[0].second), 0xFFC00002};

/// An element of the buffer: these very bits, or any NaN where two NaNs meet on the x87 unit and
/// either may come out.
using Expected = std::optional<Bits>;
const Expected anyNaN = std::nullopt;

struct Case {
  const char* what;
  Bits a[2][2];
  Expected buffer[2][2];
  int rowNumbers[2];
  double det;                    // +0 where a pivot fails
  std::optional<Dense> inverse;  // none where the matrix is singular
};

const Case cases[] = {
    {"exchanged, the update exact",
     {{bitsOf(2), bitsOf(3)}, {bitsOf(4), bitsOf(5)}},
     {{bitsOf(2), bitsOf(0.5)}, {bitsOf(4), bitsOf(5)}},
     {1, 0},
     -2,
     Dense{{-2.5, 1.5}, {2, -1}}},
    {"in place, the update exact",
     {{bitsOf(4), bitsOf(5)}, {bitsOf(2), bitsOf(3)}},
     {{bitsOf(4), bitsOf(5)}, {bitsOf(2), bitsOf(0.5)}},
     {0, 1},
     2,
     Dense{{1.5, -2.5}, {-1, 2}}},
    {"a signalling pivot fails, copied as it is",
     {{signalling, bitsOf(1)}, {bitsOf(1), bitsOf(1)}},
     {{signalling, bitsOf(1)}, {bitsOf(1), bitsOf(1)}},
     {0, 1},
     0,
     std::nullopt},
    {"a signalling multiplier, its element copied as it is",
     {{bitsOf(1), bitsOf(1)}, {signalling, bitsOf(1)}},
     {{bitsOf(1), bitsOf(1)}, {signalling, anyNaN}},
     {0, 1},
     0,
     std::nullopt},
    {"a signalling element of the pivot row, which stays as it is",
     {{bitsOf(1), bitsOf(1)}, {bitsOf(2), signalling}},
     {{bitsOf(1), anyNaN}, {bitsOf(2), signalling}},
     {1, 0},
     0,
     std::nullopt},
    {"two NaNs in the update, one x87 expression",
     {{bitsOf(1), firstNaN}, {bitsOf(2), secondNaN}},
     {{bitsOf(1), anyNaN}, {bitsOf(2), secondNaN}},
     {1, 0},
     0,
     std::nullopt},
    {"the same two NaNs, the other way round",
     {{bitsOf(1), secondNaN}, {bitsOf(2), firstNaN}},
     {{bitsOf(1), anyNaN}, {bitsOf(2), firstNaN}},
     {1, 0},
     0,
     std::nullopt},
};

void writeBits(std::byte* at, const Bits& bits, int size) {
  if (size == 8) {
    std::memcpy(at, &bits.of64f, 8);
  } else {
    std::memcpy(at, &bits.of32f, 4);
  }
}

/// Elements by their bits; row numbers as ints.
void expectBuffer(const Call& call, const Case& c, const std::string& context) {
  const int size = call.info.elementSize();
  const std::vector<std::byte> bytes = call.bytes("buffer");
  ASSERT_EQ(bytes.size(), 4 * size + 8u);
  for (int r = 0; r < 2; ++r) {
    for (int col = 0; col < 2; ++col) {
      const std::byte* const at = bytes.data() + (2 * r + col) * size;
      const Expected& expected = c.buffer[r][col];
      if (!expected) {
        double value;
        if (size == 8) {
          std::memcpy(&value, at, 8);
        } else {
          float narrow;
          std::memcpy(&narrow, at, 4);
          value = narrow;
        }
        EXPECT_TRUE(std::isnan(value)) << context << ", element " << r << col;
        continue;
      }
      std::byte want[8];
      writeBits(want, *expected, size);
      EXPECT_EQ(std::memcmp(at, want, size), 0) << context << ", element " << r << col;
    }
  }
  int rows[2];
  std::memcpy(rows, bytes.data() + 4 * size, 8);
  EXPECT_EQ(rows[0], c.rowNumbers[0]) << context;
  EXPECT_EQ(rows[1], c.rowNumbers[1]) << context;
}

// Invert runs its minors through the buffer after the whole matrix, each of order 1: the last of
// them leaves element (0, 0) of the matrix and the row number 0 in the buffer's first places.
TEST(PivotBuffer, TheEliminationOfOrder2LeavesItsCopyAndItsRowNumbers) {
  for (const std::string& name : exportsMatching("(Det|Invert)_.*")) {
    const bool invert = name.find("Invert") != std::string::npos;
    for (const Case& c : cases) {
      for (const Controls& controls : {Controls{}, Controls{.x87Precision = 24},
                                       Controls{.x87Precision = 64, .x87Rounding = Rounding::up}}) {
        const std::string context = name + ", " + c.what;
        Call call(name, 2);
        for (int k = 0; k < call.count(); ++k) {
          for (int r = 0; r < 2; ++r) {
            for (int col = 0; col < 2; ++col) {
              writeBits(call.address("src", k, r, col), c.a[r][col], call.info.elementSize());
            }
          }
        }
        call.scribble("buffer", 7);
        call.scribble("dst", 11);
        const VokResult status = call.run(controls);
        Case expected = c;
        if (invert && c.inverse) {
          expected.buffer[0][0] = c.a[0][0];
          expected.rowNumbers[0] = 0;
        }
        expectBuffer(call, expected, context);
        for (int k = 0; k < call.count(); ++k) {
          if (!invert) {
            EXPECT_EQ(status, vokOk) << context;
            const Dense det = call.read("dst", k);
            EXPECT_EQ(det(0, 0), c.det) << context;
            EXPECT_EQ(std::signbit(det(0, 0)), std::signbit(c.det)) << context;
          } else if (!c.inverse) {
            EXPECT_EQ(status, vokErrSingular) << context;
            EXPECT_TRUE(call.untouched("dst", k)) << context;
          } else {
            EXPECT_EQ(status, vokOk) << context;
            EXPECT_EQ(call.read("dst", k), *c.inverse) << context;
          }
        }
      }
    }
  }
}

/// A signalling NaN and a quiet one, of different payloads.
const double signallingDouble = std::bit_cast<double>(0x7FF4000000000003);
const double quietDouble = -std::bit_cast<double>(0x7FF8000000000002);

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
          a(twoNaNs[0].r, twoNaNs[0].c) = signallingFirst ? signallingDouble : quietDouble;
          a(twoNaNs[1].r, twoNaNs[1].c) = signallingFirst ? quietDouble : signallingDouble;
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
