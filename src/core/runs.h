// Long runs of adjacent elements: single elements up to a 16-byte boundary, then the run's aligned
// span, groups of eight in packs, then single elements again. Where the span lies decides which
// unit computes an element and how a sum is grouped, so it is part of the result.
#pragma once

#include <cstdint>

#include "core/packs.h"
#include "core/summation.h"
#include "core/views.h"

namespace vokm {

/// Elements `begin` to `end` - 1 of a run go in packs, `step` at a time. The default is empty.
struct AlignedSpan {
  static constexpr int step = 8;
  int begin = 0, end = 0;
};

/// The aligned span of the n elements at `first`. It is empty below 11 `float` or 9 `double`
/// elements, the lengths that hold a step at any address, and when no element lies on a 16-byte
/// boundary.
template <Real T>
AlignedSpan alignedSpan(const byte* first, int n) {
  const unsigned toBoundary = -reinterpret_cast<std::uintptr_t>(first) % 16;
  if (n < AlignedSpan::step + lanes<T> - 1 || toBoundary % sizeof(T) != 0) return {};
  const int head = toBoundary / sizeof(T);
  return {head, n - (n - head) % AlignedSpan::step};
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

/// dst[j] = single(sources[j]...) over contiguous vectors, with packed(packs...) in the span of
/// `dst`. If `dst` overlaps a source the span is empty, so each element is stored before the next
/// is read.
void mapRun(const Placed auto& dst, auto single, auto packed, const Operand auto&... sources) {
  using T = ElementOf<decltype(dst)>;
  const AlignedSpan span =
      (overlap(dst, sources) || ...) ? AlignedSpan{} : alignedSpan<T>(dst.address(0, 0), dst.cols);
  const auto one = [&](int j) { dst.store(0, j, single(sources.load(0, j)...)); };
  forEach(span.begin, one);
  for (int j = span.begin; j < span.end; j += AlignedSpan::step) {
    forEachPack<T>(fixed<AlignedSpan::step>, [&](int i, auto width) {
      storePack(dst, 0, j + i, width, packed(loadPack<T>(sources, 0, j + i, width)...));
    });
  }
  forRange(span.end, int{dst.cols}, one);
}

/// Adds n terms to `sum` in SSE arithmetic; term(j, width) gives `width` of them from j on, as
/// `loadPack` does. The packs of the span go by turns into two accumulators, the first of which
/// starts with the sum so far in lane 0. The lanes w of their sum give (w0 + w2) + (w1 + w3), or
/// w0 + w1. The terms before and after the span are added one by one.
template <Real T>
T addInSpan(T sum, AlignedSpan span, int n, auto term) {
  const auto one = [&](int j) { return term(j, fixed<1>); };
  if (span.end > 0) {
    Pack<T> accumulators[2] = {{addAscending(sum, 0, span.begin, one)}, {}};
    for (int j = span.begin; j < span.end; j += AlignedSpan::step) {
      forEachPack<T>(fixed<AlignedSpan::step>,
                     [&](int i, auto width) { accumulators[i / width % 2] += term(j + i, width); });
    }
    const Pack<T> w = accumulators[0] + accumulators[1];
    if constexpr (lanes<T> == 4) {
      sum = (w[0] + w[2]) + (w[1] + w[3]);
    } else {
      sum = w[0] + w[1];
    }
  }
  return addAscending(sum, span.end, n, one);
}

}  // namespace vokm
