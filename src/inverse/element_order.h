// The order in which the elements of an inverse reach the destination. It shows where destination
// elements share a place: the one stored last stays.
#pragma once

#include <array>
#include <type_traits>

namespace vokm::inverse {

/// The destination row of each row of an inverse: exchanging columns of a matrix exchanges the
/// same rows of its inverse.
template <int N>
using DestinationRows = std::type_identity_t<std::array<int, N>>;

/// Pairs of a row and a column.
template <int N>
using ElementOrder = std::array<std::array<int, 2>, N * N>;

/// One of the four blocks of the partition of an inverse: rows `top` and on, from column `left` on,
/// up to the next of the rows or columns 2 and N.
struct Block {
  int top, left;
};

/// The blocks in turn, each row by row.
template <int N>
constexpr ElementOrder<N> blockByBlock(std::array<Block, 4> blocks) {
  ElementOrder<N> order{};
  auto next = order.begin();
  for (const Block b : blocks) {
    for (int r = b.top; r < (b.top < 2 ? 2 : N); ++r) {
      for (int c = b.left; c < (b.left < 2 ? 2 : N); ++c) *next++ = {r, c};
    }
  }
  return order;
}

/// Each row complete before the next, from column 0.
template <int N>
inline constexpr ElementOrder<N> rowByRow = [] {
  ElementOrder<N> order{};
  for (int i = 0; i < N * N; ++i) order[i] = {i / N, i % N};
  return order;
}();

}  // namespace vokm::inverse
