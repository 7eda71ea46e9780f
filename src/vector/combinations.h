// Saxpy and LComb: sums of scaled vectors. No value of a scale takes a shortcut, so a scale of zero
// still turns an infinity into a NaN.
#pragma once

#include "core/elementwise.h"

namespace vokm::vector {

struct ScaledPlus {
  auto operator()(auto a, auto scale, auto b) const { return a * scale + b; }
};

struct ScaledPlusScaled {
  auto operator()(auto a, auto scale1, auto b, auto scale2) const {
    return a * scale1 + b * scale2;
  }
};

/// The products of a short vector and a scale, formed on the unit U and kept as Kept.
template <UniformPath U, class Kept, Unrolled V>
auto scaledOnce(const V& vector, Operand auto scale) {
  using Work = WorkOf<U, V>;
  return tabulate(vector.rows, vector.cols, [&](int r, int c) {
    return Kept(Work(vector.load(r, c)) * Work(scale.load(r, c)));
  });
}

/// The path of LComb that scales the single vector `src2` once for all objects.
template <UniformPath U, class Kept>
struct Src2ScaledOnce {
  static VokResult map(int count, ScaledPlusScaled, Unrolled auto dst, Placed auto src1,
                       Operand auto scale1, const Unrolled auto& src2, Operand auto scale2) {
    return U::map(count, ScaledPlus{}, dst, src1, scale1, scaledOnce<U, Kept>(src2, scale2));
  }
};

/// The path of Saxpy that scales the single vector `src1` once for all objects, on the x87 unit.
/// That unit also adds, with one exception: `float` vectors of length 3 count in pairs, and SSE
/// adds an unpaired last one. This shows under flush-to-zero, or when the units round differently.
template <class Kept>
struct Src1ScaledOnce {
  static VokResult map(int count, ScaledPlus, Unrolled auto dst, const Unrolled auto& src1,
                       Operand auto scale, Placed auto src2) {
    const auto products = scaledOnce<OnX87, Kept>(src1, scale);
    if constexpr (std::same_as<Kept, float> && decltype(dst.cols)::value == 3) {
      const int paired = count - count % 2;
      OnX87::map(paired, Plus{}, dst, src2, products);
      if (paired == count) return vokOk;
      return OnSse::map(fixed<1>, Plus{}, dst[paired], src2[paired], products);
    } else {
      return OnX87::map(count, Plus{}, dst, src2, products);
    }
  }
};

template <class Small, class Other>
using Saxpy = MapByOrder<ScaledPlus, Small, Other>;

template <class Small, class Other>
using LComb = MapByOrder<ScaledPlusScaled, Small, Other>;

}  // namespace vokm::vector
