// The walk over the objects of a call.
#pragma once

#include <vokm.h>

#include <type_traits>

#include "core/orders.h"
#include "core/packs.h"
#include "core/views.h"

namespace vokm {

/// Calls body(operands[k]...) for k = 0, ..., count - 1, so each object is complete before the
/// next is read, `PerStep` objects to a step of the loop: they share the address arithmetic of the
/// step. A body of one object to a step may return a status: an error ends the walk and leaves the
/// later objects untouched, and a warning is returned after the last object. A body of several
/// returns none.
template <int PerStep = 1>
VokResult forEachObject(Size auto count, auto body, const Operand auto&... operands) {
  VokResult result = vokOk;
  int k = 0;
  if constexpr (PerStep > 1) {
    static_assert(std::is_void_v<decltype(body(operands[0]...))>,
                  "a step of several objects takes a body that returns no status");
    for (; count - k >= PerStep; k += PerStep) {
      forEach(fixed<PerStep>, [&](int i) { body(operands[k + i]...); });
    }
  }
  for (; k < count; ++k) {
    if constexpr (std::is_void_v<decltype(body(operands[k]...))>) {
      body(operands[k]...);
    } else if (const VokResult status = body(operands[k]...); status != vokOk) {
      if (status < vokOk) return status;
      result = status;
    }
  }
  return result;
}

// A *walk* is a type whose `operator()(count, operands...)` does all the objects of a call.

/// The walk that runs `Body{}(objects...)` on each object, `PerStep` objects to a step of its loop,
/// one after the other.
template <class Body, int PerStep = 1>
struct PerObject {
  VokResult operator()(Size auto count, const Operand auto&... operands) const {
    return forEachObject<PerStep>(count, Body{}, operands...);
  }
};

/// Whether `Other` of a `ByOrder` takes the order 2 unrolled, as a short elimination does whose
/// loops would hold each value in memory, or looped, as every other size.
enum class OrderTwo { looped, unrolled };

/// The kernel that takes the walk `Small`, unrolled, at the orders 3 to 6, and `Other`
/// at every other size, the order 2 unrolled where `Two` says.
template <class Small, class Other = Small, OrderTwo Two = OrderTwo::looped>
struct ByOrder {
  static VokResult run(Size auto count, Operand auto... operands) {
    return withOrder < Two == OrderTwo::unrolled ? 2 : 3 > (ByOrder{}, count, operands...);
  }

  template <Placed First>
  VokResult operator()(Size auto count, First first, Operand auto... rest) const {
    constexpr bool small = [] {
      if constexpr (Unrolled<First>) {
        return decltype(First::rows)::value >= 3 || decltype(First::cols)::value >= 3;
      } else {
        return false;
      }
    }();
    return std::conditional_t<small, Small, Other>{}(count, first, rest...);
  }
};

/// The kernel that takes one walk, and fixes no size.
template <class Walk>
struct AtAnySize {
  static VokResult run(Size auto count, Operand auto... operands) {
    return flattened(Walk{}, count, operands...);
  }
};

/// `AtAnySize`, with an array call of one object run with its count `Fixed` at 1, as the form for
/// one object runs (`flattenedFixingACountOfOne`): the walk's tests of runs and groups then drop
/// out, and the copy of it that takes one object keeps its views in registers.
template <class Walk>
struct AtAnySizeOneFixed {
  static VokResult run(Size auto count, Operand auto... operands) {
    return flattenedFixingACountOfOne(
        Walk{}, count, [](const auto& operand) { return operand; }, operands...);
  }
};

template <class Body>
using EachObject = ByOrder<PerObject<Body>>;

template <class Body>
using EachObjectLooped = AtAnySize<PerObject<Body>>;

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
