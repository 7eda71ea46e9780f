// Expansion by shared minors. The minors of the last rows of a matrix are formed once, for every
// set of columns, and give those of one row more. The order of the terms of each sum is data.
#pragma once

#include <array>
#include <bit>

#include "core/views.h"

namespace vokm {

/// Bit c stands for column c.
using ColumnSet = unsigned;

/// A sum from left to right, such as "+2 -1 ~0". A digit is a position among the columns of a
/// minor, and stands for the element of its first row there times the minor of the other columns.
/// `~` adds the product of the negated element, which is not `-` when rounding up or down.
struct MinorTerms {
  char text[18];

  constexpr char sign(int term) const { return text[3 * term]; }
  constexpr int position(int term) const { return text[3 * term + 1] - '0'; }
};

/// The sums for the minors of 2, 3, ... columns, and for the one set that departs from them.
struct MinorTermOrder {
  MinorTerms bySize[5];
  ColumnSet irregularSet = 0;
  MinorTerms irregular = {};

  constexpr MinorTerms of(ColumnSet set) const {
    return set == irregularSet ? irregular : bySize[std::popcount(set) - 2];
  }
};

namespace minors {

constexpr int columnAt(ColumnSet set, int position) {
  return position == 0 ? std::countr_zero(set) : columnAt(set & (set - 1), position - 1);
}

/// How many sets of `size` columns are below `limit` as numbers.
constexpr int setsBelow(ColumnSet limit, int size) {
  int sets = 0;
  for (ColumnSet set = 0; set < limit; ++set) sets += std::popcount(set) == size;
  return sets;
}

/// The sets of `Size` among N columns, ascending.
template <int Size, int N>
inline constexpr auto sets = [] {
  std::array<ColumnSet, setsBelow(1 << N, Size)> all{};
  for (ColumnSet set = 0, i = 0; i < all.size(); ++set) {
    if (std::popcount(set) == Size) all[i++] = set;
  }
  return all;
}();

/// The minor of the columns `Set`, from its first row in `a` and the minors of the rows below.
template <MinorTerms Sum, ColumnSet Set>
auto expand(const Unrolled auto& a, int row, const Unrolled auto& below) {
  constexpr int size = std::popcount(Set);
  const auto product = [&](auto term) {
    constexpr int column = columnAt(Set, Sum.position(term));
    constexpr int others = setsBelow(Set & ~(1 << column), size - 1);
    const auto element = a.load(row, column);
    return (Sum.sign(term) == '~' ? -element : element) * below.load(0, others);
  };
  auto sum = product(fixed<0>);
  forRange(fixed<1>, fixed<size>, [&](auto term) {
    sum = Sum.sign(term) == '-' ? sum - product(term) : sum + product(term);
  });
  return sum;
}

}  // namespace minors

/// All the minors of the last `Size` rows of `a`, as one row that ascends by `ColumnSet`. Each is
/// expanded along its first row, in the arithmetic of the elements.
template <MinorTermOrder Order, class Work, int Rows, int N, int Size = Rows>
auto minorsOf(const Local<Work, Rows, N>& a, Fixed<Size> = {}) {
  if constexpr (Size == 1) {
    return tabulate(fixed<1>, fixed<N>, [&](int, int c) { return a.load(Rows - 1, c); });
  } else {
    const auto below = minorsOf<Order>(a, fixed<Size - 1>);
    return tabulate(fixed<1>, fixed<minors::sets<Size, N>.size()>, [&](int, auto i) {
      constexpr ColumnSet set = minors::sets<Size, N>[i];
      return minors::expand<Order.of(set), set>(a, Rows - Size, below);
    });
  }
}

/// The expansion of the n x n matrix with the elements element(r, c).
template <MinorTermOrder Order>
auto determinantByMinors(FixedSize auto n, auto element) {
  return minorsOf<Order>(tabulate(n, n, element)).load(0, 0);
}

}  // namespace vokm
