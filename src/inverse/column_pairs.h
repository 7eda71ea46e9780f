// The choice of the two columns whose first two rows make the leading block.
#pragma once

#include <array>
#include <optional>

#include "core/arithmetic.h"
#include "core/searches.h"
#include "core/views.h"

namespace vokm::inverse {

struct ColumnPair {
  int first = 0, second = 1;
};

auto blockDeterminant(const Unrolled auto& a, ColumnPair pair) {
  return a.load(0, pair.first) * a.load(1, pair.second) -
         a.load(1, pair.first) * a.load(0, pair.second);
}

/// The same determinant as the tests take it: on the x87 unit at the thread's precision, neither
/// the products nor their difference rounded to double.
X87 testedDeterminant(const Unrolled auto& a, ColumnPair pair) {
  const auto at = [&](int r, int c) { return X87(a.load(r, c)); };
  return at(0, pair.first) * at(1, pair.second) - at(1, pair.first) * at(0, pair.second);
}

/// Every pair in the order of the searches: (N - 1, N - 2), (N - 1, N - 3), ..., (1, 0).
template <int N>
inline constexpr auto columnPairs = [] {
  std::array<ColumnPair, N*(N - 1) / 2> pairs;
  auto next = pairs.begin();
  for (int first = N - 1; first > 0; --first) {
    for (int second = first - 1; second >= 0; --second) *next++ = {first, second};
  }
  return pairs;
}();

/// Columns 0 and 1 if their block passes the test, or else the first pair that does.
template <class Test, int N>
std::optional<ColumnPair> firstRegularPair(const Local<double, N, N>& a) {
  if (Test::passes(testedDeterminant(a, {}))) return ColumnPair{};
  for (const ColumnPair pair : columnPairs<N>) {
    if (Test::passes(testedDeterminant(a, pair))) return pair;
  }
  return std::nullopt;
}

/// The pair whose block has the largest determinant in magnitude, the first among equals.
template <int N>
ColumnPair mostRegularPair(const Local<double, N, N>& a) {
  const auto magnitude = [&](int i) { return abs(blockDeterminant(a, columnPairs<N>[i])); };
  return columnPairs<N>[firstGreatest(0, int{columnPairs<N>.size()}, magnitude)];
}

/// The column numbers after the two exchanges that bring the pair to the front.
template <int N>
std::array<int, N> columnsLedBy(ColumnPair pair) {
  std::array<int, N> columns;
  forEach(fixed<N>, [&](int c) { columns[c] = c; });
  std::swap(columns[0], columns[pair.first]);
  std::swap(columns[1], columns[pair.second == 0 ? pair.first : pair.second]);
  return columns;
}

}  // namespace vokm::inverse
