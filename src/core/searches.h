// Searches for the greatest of some values: for pivots, for the order of eigenvalues, and for the
// largest magnitude that a test of size compares with.
#pragma once

#include <functional>

#include "core/packs.h"
#include "core/sizes.h"

namespace vokm {

/// The first i from `from` to `to` - 1 with the greatest key(i), in each lane if the keys are
/// packs. A candidate must exceed kept(the greatest so far), so a tie keeps the earlier i and a NaN
/// is chosen only if it comes first. `Position` is `int`, or a pack of lanes for packs of keys.
template <class Position = int, class Kept = std::identity>
auto firstGreatest(Size auto from, Size auto to, auto key, Kept kept = {}) {
  auto best = number<Position>(from);
  auto largest = kept(key(from));
  forRange(from + fixed<1>, to, [&](int i) {
    const auto candidate = key(i);
    best = candidate > largest ? number<Position>(i) : best;
    largest = candidate > largest ? kept(candidate) : largest;
  });
  return best;
}

/// The greatest of +0 and every |element(i)|, i from `from` to `to` - 1, in each lane if the
/// elements are packs. A NaN is passed over.
auto largestMagnitude(Size auto from, Size auto to, auto element) {
  decltype(abs(element(0))) largest{};
  forRange(from, to, [&](int i) {
    const auto magnitude = abs(element(i));
    largest = magnitude > largest ? magnitude : largest;
  });
  return largest;
}

}  // namespace vokm
