// Arrays without gaps: standard arrays whose elements, rows and objects follow one another, seen
// through the place `Gapless`, whose every offset within an object and between objects is a
// constant. Each element keeps its address, so a walk gives the same results on either view.
#pragma once

#include <vokm.h>

#include <type_traits>

#include "core/places.h"
#include "core/views.h"

namespace vokm {

/// Whether an operand may be an array whose objects, and the rows of each as stored, follow one
/// another without gaps: a standard array with adjacent elements, used as stored or transposed; or
/// a constant.
template <class V>
concept MayBeGaplessAsStored =
    !Matrix<V> ||
    (Placed<V> && V::isArray &&
     hasAdjacentElements<std::remove_cvref_t<decltype(V::place)>, sizeof(ElementOf<V>)> &&
     requires(V v) {
       v.place.objStride;
       v.place.rowStride;
     });

/// The same, of an operand used as stored, so that all its objects together are one run of
/// elements in the order of its rows.
template <class V>
concept MayBeGapless = MayBeGaplessAsStored<V> &&(!Matrix<V> || V::hasContiguousRows);

/// Whether an operand is seen as an array without gaps (`asGapless`).
template <class V>
concept SeenAsGapless = Placed<V> &&
    std::same_as<std::remove_cvref_t<decltype(V::place)>, Gapless<sizeof(ElementOf<V>), true>>;

/// Whether the operand in memory has no gap between its stored rows, nor between its objects. The
/// row stride of an object of one stored row is never used, whatever it says.
bool isGapless(const Operand auto& v) {
  using V = std::remove_cvref_t<decltype(v)>;
  if constexpr (Placed<V>) {
    const int rows = V::isTransposed ? int{v.cols} : int{v.rows};
    const int cols = V::isTransposed ? int{v.rows} : int{v.cols};
    const ptrdiff_t row = ptrdiff_t{cols} * int{sizeof(ElementOf<V>)};
    return (rows == 1 || v.place.rowStride == row) && v.place.objStride == row * rows;
  }
  return true;
}

/// An operand that may be gapless, seen as gapless, and used as stored or transposed as before;
/// any other as it is.
template <Operand V>
auto asGapless(const V& v) {
  if constexpr (Placed<V> && MayBeGaplessAsStored<V>) {
    return V::with(Gapless<sizeof(ElementOf<V>), true>{v.place.pointer}, v.rows, v.cols);
  } else {
    return v;
  }
}

/// Whether an operand is single, or an array that may be without gaps.
template <class V>
concept SingleOrMayBeGapless = !V::isArray || MayBeGapless<V>;

/// Whether an operand is single, or an array without gaps.
bool isSingleOrGapless(const Operand auto& v) {
  if constexpr (std::remove_cvref_t<decltype(v)>::isArray) {
    return isGapless(v);
  } else {
    return true;
  }
}

/// walk(count, operands...), on the operands seen as gapless where each of them that may be is:
/// every offset within an object and between objects is then a constant, which frees registers in
/// the loop over the objects. Each element is read and written at the same address as before, so
/// the results are the same.
template <Operand... Operands>
VokResult gaplessWherePossible(auto walk, Size auto count, const Operands&... operands) {
  if constexpr (((Placed<Operands> && MayBeGaplessAsStored<Operands>) || ...)) {
    const auto fits = []<class V>(const V& v) {
      if constexpr (MayBeGaplessAsStored<V>) return isGapless(v);
      return true;
    };
    if ((fits(operands) && ...)) return walk(count, asGapless(operands)...);
  }
  return walk(count, operands...);
}

/// The walk `Walk`, so.
template <class Walk>
struct GaplessWherePossible {
  VokResult operator()(Size auto count, const Operand auto&... operands) const {
    return gaplessWherePossible(Walk{}, count, operands...);
  }
};

}  // namespace vokm
