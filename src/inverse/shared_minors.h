// The inverse of order 3 to 6 from shared minors, which are expanded along columns.
#pragma once

#include "core/minors.h"
#include "inverse/element_order.h"
#include "inverse/singularity.h"

namespace vokm::inverse {

/// The determinant runs from the last row to the first, and so do all minors but those of size 4.
template <int N>
inline constexpr MinorTermOrder adjugateTerms = {
    .bySize = {"+0 -1", "+2 -1 +0", "+0 -3 +2 -1", "+4 -3 +2 -1 +0", "~5 +4 -3 +2 -1 +0"}};
template <>
inline constexpr MinorTermOrder adjugateTerms<4> = {.bySize = {"+0 -1", "+2 -1 +0", "~3 +2 -1 +0"}};

/// For each order, and each row of the inverse: the columns along which its minors are expanded,
/// outermost first. Lists that end alike have those smaller minors in common, and the compiler
/// forms them once.
inline constexpr char expansionColumns[4][6][6] = {
    {"12", "02", "01"},
    {"123", "023", "301", "201"},
    {"1234", "0234", "0134", "4201", "3201"},
    {"12345", "02345", "01345", "54201", "53201", "43201"}};

/// Each pair of columns that is out of order negates the minors.
constexpr int inversions(const char* columns) {
  int pairs = 0;
  for (const char* a = columns; *a; ++a) {
    for (const char* b = a; *b; ++b) pairs += *a > *b;
  }
  return pairs;
}

struct BySharedMinors {
  template <int N>
  static constexpr ElementOrder<N> writes = rowByRow<N>;

  template <class Work, int N>
  static bool invert(const Local<Work, N, N>& a, auto& inverse, auto& /*rows*/) {
    Local<Work, N, N> adjugate;
    forEach(fixed<N>, [&]<int J>(Fixed<J>) {
      constexpr int sign = J + inversions(expansionColumns[N - 3][J]);
      const auto columns = tabulate(fixed<N - 1>, fixed<N>, [&](auto line, int r) {
        return a.load(r, fixed<expansionColumns[N - 3][J][line] - '0'>);
      });
      const auto minors = minorsOf<adjugateTerms<N>>(columns);
      forEach(fixed<N>, [&](int i) {
        const Work withoutRow = minors.load(0, N - 1 - i);
        adjugate.store(J, i, (sign + i) % 2 == 0 ? withoutRow : -withoutRow);
      });
    });
    const Work determinant =
        determinantByMinors<adjugateTerms<N>>(fixed<N>, [&](int c, int r) { return a.load(r, c); });
    return divideAdjugate<EpsilonTest>(adjugate, determinant, inverse);
  }
};

}  // namespace vokm::inverse
