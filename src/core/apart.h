// Overlap geometry: whether views share bytes, as far as their places show it. A walk that stores
// results before every object is read, or stores objects side by side row by row, asks it first.
#pragma once

#include <array>

#include "core/places.h"
#include "core/views.h"

namespace vokm {

namespace apart {

template <class Place>
inline constexpr bool hasStrides = false;
template <Size Obj, Size Row, Size Elem>
inline constexpr bool hasStrides<ByStrides<Obj, Row, Elem>> = true;
template <int ElementSize, bool IsArray>
inline constexpr bool hasStrides<Gapless<ElementSize, IsArray>> = true;

/// The lower of two addresses, and the higher.
inline const byte* const& lower(const byte* const& a, const byte* const& b) {
  return b < a ? b : a;
}
inline const byte* const& higher(const byte* const& a, const byte* const& b) {
  return a < b ? b : a;
}

/// The lowest and the highest address of a byte of objects 0, ..., count - 1, for a view by
/// strides: each is at a corner of the first or the last object.
/// The corners are unrolled, so that at a fixed shape and count their offsets are constants.
template <Placed V>
std::array<const byte*, 2> extentOf(const V& v, int count) {
  std::array<const byte*, 2> extent = {v[0].address(0, 0), v[0].address(0, 0)};
  forEach(fixed<2>, fixed<2>, [&](int last, int r) {
    forEach(fixed<2>, [&](int c) {
      const byte* at = v[last * (count - 1)].address(r * (v.rows - 1), c * (v.cols - 1));
      extent = {lower(extent[0], at), higher(extent[1], at + sizeof(ElementOf<V>) - 1)};
    });
  });
  return extent;
}

}  // namespace apart

/// Whether the objects 0, ..., count - 1 of `dst` share no byte with those of `src`, as far as
/// their places show it: views by element or object pointers never do.
template <Placed Src, Placed Dst>
bool liesApart(const Src& src, const Dst& dst, int count) {
  using namespace apart;
  if constexpr (hasStrides<decltype(src.place)> && hasStrides<decltype(dst.place)>) {
    if (count <= 0) return true;
    const auto a = extentOf(src, count), b = extentOf(dst, count);
    return a[1] < b[0] || b[1] < a[0];
  }
  return false;
}

/// Whether no two objects of the array `v` share a byte, as far as its places show it: one stride
/// separates every object from the next, and it is longer than the span of an object. Views by
/// element or object pointers never show it.
template <Placed V>
bool objectsLieApart(const V& v) {
  using namespace apart;
  if constexpr (hasStrides<decltype(v.place)>) {
    const auto object = extentOf(v, 1);
    const ptrdiff_t span = object[1] - object[0], stride = v[1].address(0, 0) - v[0].address(0, 0);
    return stride > span || -stride > span;
  }
  return false;
}

/// Whether no two elements of an object of `v`, whose rows are contiguous, share a byte: each row
/// begins past the end of the row before it.
template <Placed V>
bool rowsLieApart(const V& v) requires V::hasContiguousRows {
  const auto object = v[0];
  return v.rows == 1 ||
         object.address(1, 0) - object.address(0, 0) >= v.cols * ptrdiff_t{sizeof(ElementOf<V>)};
}

}  // namespace vokm
