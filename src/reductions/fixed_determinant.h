// Determinants of one fixed order, wholly on the x87 unit. No export reaches these kernels.
#pragma once

#include <vokm.h>

#include "core/arithmetic.h"
#include "core/minors.h"
#include "core/orders.h"

namespace vokm::reductions {

/// A null object pointer. It is no part of the public interface.
inline constexpr auto vokErrBadArg = VokResult(-2);

enum class ExpandAlong { row0, column0 };

/// Ascending columns with alternating signs.
inline constexpr MinorTermOrder fromFirstColumn = {
    .bySize = {"+0 -1", "+0 -1 +2", "+0 -1 +2 -3", "+0 -1 +2 -3 +4", "+0 -1 +2 -3 +4 -5"}};

/// For order 3: the middle minor is a reversed difference, so that all three terms are added.
constexpr MinorTermOrder cofactorSum(MinorTerms sum) {
  return {.bySize = {{"+0 -1"}, sum}, .irregularSet = 0b101, .irregular = {"+1 -0"}};
}

/// dst[k] is the determinant of the N x N matrix src[k], rounded only when it is stored. `count`
/// may be 0. A null object pointer ends the walk, and is the only thing tested.
template <int N, MinorTermOrder Order = fromFirstColumn, ExpandAlong Along = ExpandAlong::row0>
struct FixedDet {
  static VokResult run(unsigned count, Placed auto src, Placed auto dst) {
    const auto each = [](unsigned count, auto src, auto dst) {
      for (unsigned k = 0; k < count; ++k) {
        if (lacksObject(src.place, k)) return vokErrBadArg;
        const X87 value = determinantByMinors<Order>(fixed<N>, [a = src[k]](int r, int c) {
          return X87(Along == ExpandAlong::row0 ? a.load(r, c) : a.load(c, r));
        });
        dst[k].store(0, 0, narrow<ElementOf<decltype(dst)>>(value));
      }
      return vokOk;
    };
    return flattened(each, count, src, dst);
  }

 private:
  static bool lacksObject(const auto&, unsigned) { return false; }

  template <Size Row, Size Elem>
  static bool lacksObject(const ByObjectPointers<Row, Elem>& place, unsigned k) {
    return entryOf(place.pointer, k) == nullptr;
  }
};

// clang-format off
using Det3Fixed_32f       = FixedDet<3, cofactorSum({"+1 +2 +0"})>;
using Det3Fixed_64f       = FixedDet<3, cofactorSum({"+2 +0 +1"}), ExpandAlong::column0>;
using Det3ArrayFixed_32f  = FixedDet<3, cofactorSum({"+2 +0 +1"})>;
using Det3ArrayFixed_64f  = FixedDet<3, cofactorSum({"+2 +0 +1"})>;
using Det3ArrayLFixed_32f = FixedDet<3, cofactorSum({"+2 +1 +0"})>;
using Det3ArrayLFixed_64f = FixedDet<3, cofactorSum({"+2 +1 +0"})>;
using Det4Fixed_32f       = FixedDet<4>;
using Det4Fixed_64f       = FixedDet<4>;
using Det4ArrayFixed_32f  = FixedDet<4>;
using Det4ArrayFixed_64f  = FixedDet<4>;
using Det4ArrayLFixed_32f = FixedDet<4>;
using Det4ArrayLFixed_64f = FixedDet<4>;
using Det5Fixed_32f       = FixedDet<5>;
using Det5Fixed_64f       = FixedDet<5>;
using Det5ArrayFixed_32f  = FixedDet<5>;
using Det5ArrayFixed_64f  = FixedDet<5>;
using Det5ArrayLFixed_32f = FixedDet<5>;
using Det5ArrayLFixed_64f = FixedDet<5>;
using Det6Fixed_32f       = FixedDet<6>;
using Det6Fixed_64f       = FixedDet<6>;
using Det6ArrayFixed_32f  = FixedDet<6>;
using Det6ArrayFixed_64f  = FixedDet<6>;
using Det6ArrayLFixed_32f = FixedDet<6>;
using Det6ArrayLFixed_64f = FixedDet<6>;
// clang-format on

}  // namespace vokm::reductions
