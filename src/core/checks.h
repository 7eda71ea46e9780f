// The argument checks. Each is a function of the call's `count` and operands that gives a status;
// the signature tables say in which order an export makes them.
#pragma once

#include <vokm.h>

#include "core/views.h"

namespace vokm::check {

/// Whether a stride or shift is a multiple of the element size and at least `least`. One that is
/// fixed at compile time did not come from the caller.
template <class V, class Bytes>
bool isValid(Bytes bytes, int least) {
  return FixedSize<Bytes> || (bytes >= least && bytes % int{sizeof(ElementOf<V>)} == 0);
}

/// The check that gives `failure` unless passes(view) holds for every operand in memory.
constexpr auto everyView(VokResult failure, auto passes) {
  return [=](int, const Operand auto&... operands) {
    const auto test = [&]<class V>(const V& v) {
      if constexpr (Placed<V>) return passes(v);
      return true;
    };
    return (test(operands) && ...) ? vokOk : failure;
  };
}

/// The check that the first entries(view) entries of each table of element pointers are not null.
constexpr auto leadingPointers(auto entries) {
  return everyView(vokErrNullPtr, [=](const auto& v) {
    if constexpr (hasElementPointers<decltype(v.place)>) {
      for (ptrdiff_t i = 0; i < entries(v); ++i) {
        if (entryOf(v.place.pointer, i) == nullptr) return false;
      }
    }
    return true;
  });
}

/// Makes the checks one after another and gives the status of the first that fails.
constexpr auto inOrder(auto... checks) {
  return [=](int count, const Operand auto&... operands) {
    VokResult status = vokOk;
    (void)(((status = checks(count, operands...)) == vokOk) && ...);
    return status;
  };
}

inline constexpr auto nulls =
    everyView(vokErrNullPtr, [](const auto& v) { return v.place.pointer != nullptr; });

inline constexpr auto count = [](int objects, const auto&...) {
  return objects >= 1 ? vokOk : vokErrCount;
};

inline constexpr auto sizes =
    everyView(vokErrSize, [](const auto& v) { return v.rows >= 1 && v.cols >= 1; });

/// Two sizes that must be equal.
constexpr auto agreement(int a, int b) {
  return [=](const auto&...) { return a == b ? vokOk : vokErrSizeMismatch; };
}

inline constexpr auto elementPointers =
    leadingPointers([](const auto& v) { return ptrdiff_t{v.rows} * v.cols; });

inline constexpr auto firstRowPointers = leadingPointers([](const auto& v) { return v.cols; });

/// `RowStride` and `ElemStride`.
inline constexpr auto innerStrides = everyView(vokErrStride, []<class V>(const V& v) {
  if constexpr (requires { v.place.elemStride; }) {
    return isValid<V>(v.place.rowStride, 1) && isValid<V>(v.place.elemStride, 1);
  }
  return true;
});

inline constexpr auto objStrides = everyView(vokErrStride, []<class V>(const V& v) {
  if constexpr (requires { v.place.objStride; }) return isValid<V>(v.place.objStride, 1);
  return true;
});

inline constexpr auto strides = inOrder(innerStrides, objStrides);

/// For the operations that ignore `ObjStride` when there is one object.
inline constexpr auto objStridesIfMany = [](int objects, const auto&... operands) {
  return objects > 1 ? objStrides(objects, operands...) : vokOk;
};

inline constexpr auto shifts = everyView(vokErrShift, []<class V>(const V& v) {
  if constexpr (requires { v.place.shift; }) return isValid<V>(v.place.shift, 0);
  return true;
});

}  // namespace vokm::check
