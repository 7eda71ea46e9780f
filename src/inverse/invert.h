// The walk of Invert over its matrices. The first one that fails ends the call, and neither its
// destination nor a later one is touched.
#pragma once

#include "core/objects.h"
#include "core/packs.h"
#include "inverse/all_minors.h"

namespace vokm::inverse {

/// A method for the orders 3 to 6, on scalars or on packs. It fails on a singular matrix; on packs
/// it may also fail to ask for the matrices one at a time.
template <class Method>
concept ClosedForm = requires(Local<double, 3, 3> a) {
  { Method::invert(a, a) } -> std::same_as<bool>;
};

/// One copy of a long formula serves every description. Through `flattened` each source file would
/// get a clone of its own.
template <ClosedForm Method, Unrolled Held>
[[gnu::noipa, gnu::flatten]] bool invertOutOfLine(const Held& a, Held& inverse) {
  return Method::invert(a, inverse);
}

/// Inverts one matrix, or several side by side, into dst[first] and on. They are written one after
/// another and row by row, so where destinations overlap the later element stays.
template <ClosedForm Method, Unrolled Src, Unrolled Dst>
bool invertInto(const Src& src, Dst dst, int first) {
  constexpr int matrices = sizeof(ElementOf<Src>) / sizeof(ElementOf<Dst>);
  const auto a = hold(src);
  decltype(hold(src)) inverse;
  if constexpr (a.rows <= 4) {
    if (!Method::invert(a, inverse)) return false;
  } else {
    if (!invertOutOfLine<Method>(a, inverse)) return false;
  }
  forEach(fixed<matrices>, [&](int lane) {
    const auto one = dst[first + lane];
    forEach(a.rows, a.cols,
            [&](int r, int c) { one.store(r, c, laneOf(inverse.load(r, c), lane)); });
  });
  return true;
}

/// A contiguous array goes a pack at a time. Where a pack fails, its first matrix goes alone.
template <ClosedForm Method>
VokResult invertInClosedForm(Size auto count, Unrolled auto src, Unrolled auto dst) {
  using T = ElementOf<decltype(dst)>;
  for (int k = 0; k < count; ++k) {
    if constexpr (src.isArray && src.hasContiguousRows) {
      while (count - k >= lanes<T> && invertInto<Method>(abreast<T>(src, k), dst, k)) k += lanes<T>;
      if (k == count) break;
    }
    if (!invertInto<Method>(src[k], dst, k)) return vokErrSingular;
  }
  return vokOk;
}

template <RunningMaximum Maximum>
struct InvertAnyOrder {
  VokResult operator()(Placed auto src, Placed auto buffer, Placed auto dst) const {
    return src.rows == 1 ? invertElement(src, dst) : invertByAllMinors<Maximum>(src, buffer, dst);
  }
};

template <ClosedForm Method, RunningMaximum Maximum>
struct Invert {
  static VokResult run(Size auto count, Placed auto... operands) {
    const auto each = []<class Src>(auto count, Src src, auto buffer, auto dst) {
      if constexpr (Unrolled<Src>) {
        return invertInClosedForm<Method>(count, src, dst);
      } else {
        return forEachObject(count, InvertAnyOrder<Maximum>{}, src, buffer, dst);
      }
    };
    return withOrder(each, count, operands...);
  }
};

}  // namespace vokm::inverse
