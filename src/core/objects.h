// The walk over the objects of a call.
#pragma once

#include <vokm.h>

#include "core/orders.h"
#include "core/views.h"

namespace vokm {

/// Calls body(operands[k]...) for k = 0, ..., count - 1, so each object is complete before the
/// next is read. A body may return a status: an error ends the walk and leaves the later objects
/// untouched, and a warning is returned after the last object.
VokResult forEachObject(Size auto count, auto body, const Operand auto&... operands) {
  VokResult result = vokOk;
  for (int k = 0; k < count; ++k) {
    if constexpr (std::is_void_v<decltype(body(operands[k]...))>) {
      body(operands[k]...);
    } else if (const VokResult status = body(operands[k]...); status != vokOk) {
      if (status < vokOk) return status;
      result = status;
    }
  }
  return result;
}

/// A kernel that runs `Body{}(objects...)` on each object, unrolled at the orders 3 to 6.
template <class Body>
struct EachObject {
  static VokResult run(Size auto count, Operand auto... operands) {
    return withOrder([](auto count, auto... all) { return forEachObject(count, Body{}, all...); },
                     count, operands...);
  }
};

/// The same with loops at every size.
template <class Body>
struct EachObjectLooped {
  static VokResult run(Size auto count, Operand auto... operands) {
    return flattened([](auto count, auto... all) { return forEachObject(count, Body{}, all...); },
                     count, operands...);
  }
};

/// Loads a single unrolled operand once for the whole call. Any other stays in memory.
template <Operand V>
auto holdIfSingle(const V& v) {
  if constexpr (Unrolled<V> && !V::isArray) {
    return hold(v);
  } else {
    return v;
  }
}

}  // namespace vokm
