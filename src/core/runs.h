// Long runs of adjacent elements: single elements up to a 16-byte boundary, then blocks of eight in
// packs, then single elements again. Where the blocks lie decides which unit computes an element
// and how a sum is grouped, so it is part of the result.
#pragma once

#include <cstdint>

#include "core/packs.h"
#include "core/sums.h"
#include "core/views.h"

namespace vokm {

/// Elements `begin` to `end` - 1 of a run go in blocks. The default has none.
struct Blocks {
  static constexpr int length = 8;
  int begin = 0, end = 0;
};

/// The blocks of the n elements at `first`. There are none below 11 `float` or 9 `double` elements,
/// the lengths that hold a block at any address, nor when no element lies on a 16-byte boundary.
template <Real T>
Blocks alignedBlocks(const byte* first, int n) {
  const unsigned toBoundary = -reinterpret_cast<std::uintptr_t>(first) % 16;
  if (n < Blocks::length + lanes<T> - 1 || toBoundary % sizeof(T) != 0) return {};
  const int head = toBoundary / sizeof(T);
  return {head, n - (n - head) % Blocks::length};
}

/// Whether two contiguous vectors of one length share a byte. A constant shares none.
template <Operand V>
bool overlap(const Placed auto& a, const V& b) {
  if constexpr (Placed<V>) {
    const auto x = reinterpret_cast<std::uintptr_t>(a.address(0, 0));
    const auto y = reinterpret_cast<std::uintptr_t>(b.address(0, 0));
    return (x < y ? y - x : x - y) < a.cols * sizeof(ElementOf<V>);
  }
  return false;
}

/// dst[j] = single(sources[j]...) over contiguous vectors, with packed(packs...) in the blocks of
/// `dst`. If `dst` overlaps a source there are no blocks, so each element is stored before the next
/// is read.
void mapRun(const Placed auto& dst, auto single, auto packed, const Operand auto&... sources) {
  using T = ElementOf<decltype(dst)>;
  const Blocks blocks =
      (overlap(dst, sources) || ...) ? Blocks{} : alignedBlocks<T>(dst.address(0, 0), dst.cols);
  const auto one = [&](int j) { dst.store(0, j, single(sources.load(0, j)...)); };
  forEach(blocks.begin, one);
  for (int j = blocks.begin; j < blocks.end; j += Blocks::length) {
    forEachPack<T>(fixed<Blocks::length>, [&](int i, auto width) {
      storePack(dst, 0, j + i, width, packed(loadPack<T>(sources, 0, j + i, width)...));
    });
  }
  forRange(blocks.end, int{dst.cols}, one);
}

/// Adds n terms to `sum` in SSE arithmetic; term(j, width) gives `width` of them from j on, as
/// `loadPack` does. The packs of the blocks go by turns into two accumulators, the first of which
/// starts with the sum so far in lane 0. The lanes w of their sum give (w0 + w2) + (w1 + w3), or
/// w0 + w1. The terms before and after the blocks are added one by one.
template <Real T>
T addInBlocks(T sum, Blocks blocks, int n, auto term) {
  const auto one = [&](int j) { return term(j, fixed<1>); };
  if (blocks.end > 0) {
    Pack<T> accumulators[2] = {{addAscending(sum, 0, blocks.begin, one)}, {}};
    for (int j = blocks.begin; j < blocks.end; j += Blocks::length) {
      forEachPack<T>(fixed<Blocks::length>,
                     [&](int i, auto width) { accumulators[i / width % 2] += term(j + i, width); });
    }
    const Pack<T> w = accumulators[0] + accumulators[1];
    if constexpr (lanes<T> == 4) {
      sum = (w[0] + w[2]) + (w[1] + w[3]);
    } else {
      sum = w[0] + w[1];
    }
  }
  return addAscending(sum, blocks.end, n, one);
}

}  // namespace vokm
