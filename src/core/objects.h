// The walk over the objects of a call.
#pragma once

#include <vokm.h>

#include "core/orders.h"
#include "core/packs.h"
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

/// The same walk with a short cut: tryPack(k) does the `lanes<Lane>` objects from k on at once, or
/// declines with false and writes nothing. Then one(k) does object k alone and gives its status.
/// This is `forEachAbreastFrom` run by `packsFrom`, written out: so composed, the compiler lays out
/// the walks otherwise, and the DLL's Invert_ma of 64f order 6 goes slower.
template <Real Lane>
VokResult forEachAbreast(int count, auto tryPack, auto one) {
  for (int k = 0; k < count; ++k) {
    while (count - k >= lanes<Lane> && tryPack(k)) k += lanes<Lane>;
    if (k == count) break;
    if (const VokResult status = one(k); status != vokOk) return status;
  }
  return vokOk;
}

/// From object k on, tryPack(k) for each whole pack, as `forEachAbreast` does, until one declines
/// or no whole pack is left: the first object that it did not do.
template <Real Lane>
int packsFrom(int k, int count, auto tryPack) {
  while (count - k >= lanes<Lane> && tryPack(k)) k += lanes<Lane>;
  return k;
}

/// The walk of `forEachAbreast` with its packs given as a run: packs(k) does whole packs from
/// object k on and gives the first object that it did not do, as `packsFrom` does, so that the run
/// can lie in a function of its own.
VokResult forEachAbreastFrom(int count, auto packs, auto one) {
  for (int k = 0; k < count; ++k) {
    k = packs(k);
    if (k == count) break;
    if (const VokResult status = one(k); status != vokOk) return status;
  }
  return vokOk;
}

/// Steps of `Step` objects from `first` on, while a whole step fits before `end`: compute(k) gives
/// the results of objects k, ..., k + Step - 1 without writing anything, and finish(k, results)
/// writes them. Each step is finished only once the next one is computed, so that what finishing
/// costs (square roots, say) overlaps the next step's arithmetic rather than holding it up. Gives
/// the first object that no step took.
template <int Step>
int inStepsFinishedLate(Fixed<Step>, int first, int end, auto compute, auto finish) {
  if (end - first < Step) return first;
  auto results = compute(first);
  int k = first;
  for (; end - k >= 2 * Step; k += Step) {
    const auto next = compute(k + Step);
    finish(k, results);
    results = next;
  }
  finish(k, results);
  return k + Step;
}

// A *walk* is a type whose `operator()(count, operands...)` does all the objects of a call.

/// The walk that runs `Body{}(objects...)` on each object.
template <class Body>
struct PerObject {
  VokResult operator()(Size auto count, const Operand auto&... operands) const {
    return forEachObject(count, Body{}, operands...);
  }
};

/// The kernel that takes the walk `Small`, unrolled, at the orders 3 to 6, and `Other`
/// at every other size.
template <class Small, class Other = Small>
struct ByOrder {
  static VokResult run(Size auto count, Operand auto... operands) {
    return withOrder(ByOrder{}, count, operands...);
  }

  template <Placed First>
  VokResult operator()(Size auto count, First first, Operand auto... rest) const {
    return std::conditional_t<Unrolled<First>, Small, Other>{}(count, first, rest...);
  }
};

/// The kernel that takes one walk, and fixes no size.
template <class Walk>
struct AtAnySize {
  static VokResult run(Size auto count, Operand auto... operands) {
    return flattened(Walk{}, count, operands...);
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
