// Det: an expansion without any test at the orders 3 to 6, and an elimination at the others.
#pragma once

#include "core/minors.h"
#include "core/objects.h"
#include "core/packs.h"
#include "core/pivot_buffer.h"
#include "reductions/sse_range.h"

namespace vokm::reductions {

/// From the highest column down, but for two sums that only order 6 has.
inline constexpr MinorTermOrder fromLastColumn = {
    .bySize = {"+1 -0", "+2 -1 +0", "+3 -2 +1 ~0", "+4 -3 +2 -1 +0", "+5 -4 +3 -2 ~0 +1"},
    .irregularSet = 0b111011,
    .irregular = {"+4 +2 -3 -1 +0"}};

/// The minors are those of the leading rows, each expanded along its last row.
template <class Work>
Work expansion(const Unrolled auto& a) {
  return determinantByMinors<fromLastColumn>(
      a.rows, [&](int r, int c) { return Work(a.load(a.rows - 1 - r, c)); });
}

/// Expands the leading matrices of an array side by side, and tells how many now have their result:
/// none where SSE would not give the bits of the x87 unit.
int expandAbreast(int count, Unrolled auto src, Placed auto dst) {
  using T = ElementOf<decltype(dst)>;
  const int inFullPacks = count - count % lanes<T>;
  const auto expandAll = [&] {
    for (int k = 0; k < inFullPacks; k += lanes<T>) {
      storeAt(dst[k].address(0, 0), expansion<Pack<T>>(abreast<T>(src, k)));
    }
  };
  if constexpr (std::same_as<DeterminantWork<T>, X87>) {
    return inFullPacks > 0 && sseMatchesX87() && staysInSseRange(expandAll) ? inFullPacks : 0;
  } else {
    expandAll();
    return inFullPacks;
  }
}

void expandEach(Size auto count, Unrolled auto src, Placed auto dst) {
  using T = ElementOf<decltype(dst)>;
  int done = 0;
  if constexpr (src.isArray && src.hasContiguousRows) done = expandAbreast(count, src, dst);
  forRange(done, count,
           [&](int k) { dst[k].store(0, 0, narrow<T>(expansion<DeterminantWork<T>>(src[k]))); });
}

/// A pivot below epsilon, a last one not above it, or a NaN among them gives +0.
struct Eliminate {
  void operator()(Placed auto src, Placed auto buffer, Placed auto dst) const {
    using T = ElementOf<decltype(dst)>;
    const PivotBuffer<T, RunningMaximum::exact, RunningProduct::rounded> pivots(buffer);
    const auto d =
        pivots.determinant(src.rows, epsilon<T>, [&](int r, int c) { return src.load(r, c); });
    dst.store(0, 0, d.regular ? narrow<T>(d.value) : T{0});
  }
};

struct Det {
  static VokResult run(Size auto count, Placed auto... operands) {
    const auto each = []<class Src>(auto count, Src src, auto buffer, auto dst) {
      if constexpr (Unrolled<Src>) {
        expandEach(count, src, dst);
        return vokOk;
      } else {
        return forEachObject(count, Eliminate{}, src, buffer, dst);
      }
    };
    return withOrder(each, count, operands...);
  }
};

}  // namespace vokm::reductions
