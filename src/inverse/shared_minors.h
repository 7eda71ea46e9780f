// The inverse of order 3 to 6 from shared minors, which are expanded along columns.
#pragma once

#include <array>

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

/// The signs of the rows of the adjugate, from their expansions' columns: element i of row j is
/// negated where `signs<N>[j] + i` is odd.
template <int N>
inline constexpr auto signs = [] {
  std::array<int, N> all{};
  for (int j = 0; j < N; ++j) all[j] = j + inversions(expansionColumns[N - 3][j]);
  return all;
}();

/// The adjugate of one `float` matrix of order 4, and its determinant. The expansions of the four
/// rows of the adjugate go side by side, a lane each: each lane does the operations of its row, in
/// their order and in the arithmetic of the elements, so the bits are those of the rows one at a
/// time. The determinant's minors of size 3 are those of row 0, which the rows one at a time
/// shared with it too; only its last sum is its own.
class AdjugateAbreast {
 public:
  static constexpr int n = 4;

  explicit AdjugateAbreast(const Local<float, n, n>& a) {
    // Lane j of line l of row r is element r, c of a, c being the l-th of row j's columns.
    const auto columns = tabulate(fixed<n - 1>, fixed<n>, [&](auto line, int r) {
      const FloatPack row = {a.load(r, 0), a.load(r, 1), a.load(r, 2), a.load(r, 3)};
      constexpr int l = decltype(line)::value;
      constexpr auto at = [](int j) { return expansionColumns[n - 3][j][l] - '0'; };
      constexpr int selector = _MM_SHUFFLE(at(3), at(2), at(1), at(0));
      return FloatPack(_mm_shuffle_ps(row, row, selector));
    });
    const auto minors = minorsOf<adjugateTerms<n>>(columns);
    forEach(fixed<n>, [&](int i) {
      const FloatPack withoutRow = minors.load(0, n - 1 - i);
      column_[i] = FloatPack(_mm_xor_ps(withoutRow, negatedIn(i)));
    });
    const auto firstColumn = tabulate(fixed<1>, fixed<n>, [&](int, int r) { return a.load(r, 0); });
    const auto rowZero =
        tabulate(fixed<1>, fixed<n>, [&](int, int i) { return minors.load(0, i)[0]; });
    determinant_ = minors::expand<adjugateTerms<n>.of(0b1111), 0b1111>(firstColumn, 0, rowZero);
  }

  float determinant() const { return determinant_; }

  /// inverse = adjugate * reciprocal, a column at a time, each element rounded once.
  void divide(float reciprocal, Local<float, n, n>& inverse) const {
    FloatPack c[n];
    forEach(fixed<n>, [&](int i) { c[i] = column_[i] * reciprocal; });
    _MM_TRANSPOSE4_PS(c[0], c[1], c[2], c[3]);
    forEach(fixed<n>, [&](int r) { _mm_storeu_ps(inverse.elements[r], c[r]); });
  }

 private:
  /// The sign bits of the rows whose element i is negated.
  static FloatPack negatedIn(int i) {
    const auto bit = [&](int j) { return (signs<n>[j] + i) % 2 == 0 ? 0.0f : -0.0f; };
    return FloatPack{bit(0), bit(1), bit(2), bit(3)};
  }

  FloatPack column_[n];  ///< column i of the adjugate, its row j in lane j
  float determinant_;
};

/// inverse = adjugate * reciprocal.
inline void divide(const AdjugateAbreast& adjugate, float reciprocal, Local<float, 4, 4>& inverse) {
  adjugate.divide(reciprocal, inverse);
}

struct BySharedMinors {
  template <int N>
  static constexpr ElementOrder<N> writes = rowByRow<N>;

  template <class Work, int N>
  static bool invert(const Local<Work, N, N>& a, auto& inverse, auto& /*rows*/) {
    if constexpr (std::same_as<Work, float> && N == 4) {
      const AdjugateAbreast adjugate(a);
      return divideAdjugate<EpsilonTest>(adjugate, adjugate.determinant(), inverse);
    } else {
      const Local<Work, N, N> adjugate = adjugateByRows(a);
      const Work determinant = determinantByMinors<adjugateTerms<N>>(
          fixed<N>, [&](int c, int r) { return a.load(r, c); });
      return divideAdjugate<EpsilonTest>(adjugate, determinant, inverse);
    }
  }

 private:
  /// The adjugate row by row, each row from the expansion of its columns.
  template <class Work, int N>
  static Local<Work, N, N> adjugateByRows(const Local<Work, N, N>& a) {
    Local<Work, N, N> adjugate;
    forEach(fixed<N>, [&]<int J>(Fixed<J>) {
      const auto columns = tabulate(fixed<N - 1>, fixed<N>, [&](auto line, int r) {
        return a.load(r, fixed<expansionColumns[N - 3][J][line] - '0'>);
      });
      const auto minors = minorsOf<adjugateTerms<N>>(columns);
      forEach(fixed<N>, [&](int i) {
        const Work withoutRow = minors.load(0, N - 1 - i);
        adjugate.store(J, i, (signs<N>[J] + i) % 2 == 0 ? withoutRow : -withoutRow);
      });
    });
    return adjugate;
  }
};

}  // namespace vokm::inverse
