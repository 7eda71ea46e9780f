// What every entry point does with its operands: check them, then run one kernel.
//
// A kernel is a type with `static VokResult run(count, operands...)`. The operands come in the
// order of the export's arguments, a `t` operand already transposed; `count` is `Fixed<1>` in an
// export that has no array.
#pragma once

#include <vokm.h>

#include "core/checks.h"
#include "core/target.h"
#include "core/views.h"

namespace vokm {

template <class V>
concept HasElemStride = requires(V v) {
  v.place.elemStride;
};

template <Operand V>
bool isContiguous(const V& v) {
  if constexpr (HasElemStride<V>) return v.place.elemStride == int{sizeof(ElementOf<V>)};
  return true;
}

/// The operand of a contiguous kernel: its element stride is a compile-time constant.
template <Operand V>
auto asContiguous(V v) {
  if constexpr (HasElemStride<V>) {
    const auto place = v.place.withStrides(v.place.rowStride, fixed<sizeof(ElementOf<V>)>);
    return V::with(place, v.rows, v.cols);
  } else {
    return v;
  }
}

/// The operand of a general kernel. A transposed one becomes a plain one with its strides
/// exchanged, so that the `m` and `t` groups share their machine code.
template <Operand V>
auto asGeneral(V v) {
  if constexpr (HasElemStride<V> && requires { requires V::isTransposed; }) {
    const auto place = v.place.withStrides(v.place.elemStride, v.place.rowStride);
    return V::template with<false>(place, v.rows, v.cols);
  } else {
    return v;
  }
}

/// Runs `Fast` when every `ElemStride` equals the element size, and `General` otherwise.
template <class Fast, class General>
struct ByContiguity {
  static VokResult run(Size auto count, Operand auto... operands) {
    if ((isContiguous(operands) && ...)) return Fast::run(count, asContiguous(operands)...);
    return General::run(count, asGeneral(operands)...);
  }
};

/// Nothing is written, and no element is read, before every check has passed.
///
/// Inlined into each entry point, with its views taken by reference: an entry then builds each view
/// once, in registers or in its own frame, and nothing copies it before the checks read its fields.
/// A copy, as by-value views of a call out of line are passed, reads each view back in 16-byte
/// loads from the 4- and 8-byte stores that have just built it, and such a load waits until those
/// stores are done, which costs much of a short call.
template <class Kernel>
[[gnu::always_inline]] inline VokResult call(const auto& checks, Size auto count,
                                             const Operand auto&... operands) {
  const VokResult status = checks(count, operands...);
  return status == vokOk ? Kernel::run(count, operands...) : status;
}

}  // namespace vokm
