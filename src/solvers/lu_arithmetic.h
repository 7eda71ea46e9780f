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

/// |x|. A scalar goes to the x87 unit, which tells subnormals apart even while SSE flushes them.
inline X87 magnitude(Real auto x) { return abs(X87(x)); }

}  // namespace vokm::solvers
