// What the elimination needs of its elements, for one matrix and for a pack of matrices alike.
#pragma once

#include "core/arithmetic.h"
#include "core/packs.h"

namespace vokm::solvers {

/// The lanes of a `FloatPack`, widened to `double`.
struct WidenedFloats {
  DoublePack low, high;

  WidenedFloats(DoublePack low, DoublePack high) : low(low), high(high) {}
  explicit WidenedFloats(FloatPack x)
      : low(_mm_cvtps_pd(x)), high(_mm_cvtps_pd(_mm_movehl_ps(x, x))) {}
  explicit operator FloatPack() const {
    return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
  }

  WidenedFloats operator-(const WidenedFloats& b) const { return {low - b.low, high - b.high}; }
  WidenedFloats operator*(const WidenedFloats& b) const { return {low * b.low, high * b.high}; }
};

/// The x87 arithmetic on elements E. For packs `double` stands in for it; lu_abreast.h says when.
template <class E>
using Wide = std::conditional_t<Real<E>, X87,
                                std::conditional_t<std::same_as<E, FloatPack>, WidenedFloats, E>>;

/// `float` or `double`: E itself, or the type of its lanes.
template <class E>
using ScalarOf = decltype(laneOf(E{}, 0));

/// A small whole number as a scalar, or in every lane of a pack.
template <class E>
E number(int i) {
  if constexpr (std::is_constructible_v<E, int>) {
    return E(i);
  } else {
    return gather<ScalarOf<E>>(lanes<ScalarOf<E>>, [=](int) { return i; });
  }
}

/// |x|. A scalar goes to the x87 unit, which tells subnormals apart even while SSE flushes them.
inline X87 magnitude(Real auto x) { return abs(X87(x)); }
inline FloatPack magnitude(FloatPack x) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), x); }
inline DoublePack magnitude(DoublePack x) { return _mm_andnot_pd(_mm_set1_pd(-0.0), x); }

/// Whether a comparison of packs holds in every lane.
inline bool inEveryLane(auto comparison) { return _mm_movemask_ps(__m128(comparison)) == 0xF; }

/// A magnitude of exactly epsilon will do as a pivot; a NaN will not.
template <class E>
bool isUsablePivot(E x) {
  if constexpr (Real<E>) {
    return abs(x) >= epsilon<E>;
  } else {
    return inEveryLane(magnitude(x) >= epsilon<ScalarOf<E>>);
  }
}

}  // namespace vokm::solvers
