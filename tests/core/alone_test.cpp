#include "core/alone.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace vokm::test {
namespace {

double fromBits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

/// The elements that a range takes and those it refuses, about its bounds and at the bit patterns
/// whose high word alone would mislead: a subnormal whose high word is zero, or one.
std::vector<std::pair<double, bool>> casesOf(ElementRange range) {
  const double least = std::ldexp(1.0, range.least), bound = std::ldexp(1.0, range.bound);
  return {{0.0, true},
          {-0.0, true},
          {1.0, true},
          {-3.5, true},
          {least, true},
          {-least, true},
          {least * (1 - 0x1p-53), false},
          {-least * (1 - 0x1p-53), false},
          {bound * (1 - 0x1p-53), true},
          {-bound * (1 - 0x1p-53), true},
          {bound, false},
          {-bound, false},
          {0x1p-1074, false},   // the high word zero, the low word one
          {-0x1p-1060, false},  // the high word zero
          {0x1p-1042, false},   // the high word one, the low word zero
          {DBL_MIN, false},
          {INFINITY, false},
          {-INFINITY, false},
          {NAN, false},
          {-NAN, false},
          {fromBits(0x7FF0000000000001), false},  // signalling
          {fromBits(0xFFFFFFFFFFFFFFFF), false}};
}

/// At the orders 3 to 5 the test takes the pairs two at a time, across rows too: a single last
/// element of each row at order 3, two whole pairs at order 4, and at order 5 a last pair of an odd
/// count, taken with itself.
template <ElementRange Range, int N>
void expectEachElementAtEachPlace() {
  for (const auto& [x, within] : casesOf(Range)) {
    for (int r = 0; r < N; ++r) {
      for (int c = 0; c < N; ++c) {
        Local<double, N, N> m;
        for (auto& row : m.elements) {
          for (double& e : row) e = 1.0;
        }
        m.elements[r][c] = x;
        _mm_setcsr(0x1F80);
        EXPECT_EQ(elementsWithin<Range>(m), within)
            << x << " at " << r << ", " << c << " of order " << N << " in [2^" << Range.least
            << ", 2^" << Range.bound << ")";
        EXPECT_EQ(_mm_getcsr(), 0x1F80u) << "a flag raised by " << x;
      }
    }
  }
}

template <ElementRange Range>
void expectEachElementAtEachPlace() {
  expectEachElementAtEachPlace<Range, 3>();
  expectEachElementAtEachPlace<Range, 4>();
  expectEachElementAtEachPlace<Range, 5>();
}

// Every element of a matrix is zero or of a magnitude in the range, or the test fails; it raises
// no flag. The ranges of the products and of Det's expansions.
TEST(ElementsWithin, TakesZerosAndTheRangeAndNothingElse) {
  const unsigned entry = _mm_getcsr();
  expectEachElementAtEachPlace<{.least = -450, .bound = 500}>();
  expectEachElementAtEachPlace<{.least = -100, .bound = 101}>();
  _mm_setcsr(entry);
}

}  // namespace
}  // namespace vokm::test
