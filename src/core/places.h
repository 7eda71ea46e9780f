// Where the elements of an operand lie: one struct for each way a caller can describe that.
//
// A place answers `address(r, c, cols)` for a stored matrix of `cols` columns, and
// `object(k, elements)` with the place of object k, each object having that many elements.
#pragma once

#include <cstddef>

#include "core/sizes.h"

namespace vokm {

using std::byte;
using std::ptrdiff_t;

/// Reads from any byte address.
template <class T>
T loadFrom(const byte* address) {
  T x;
  __builtin_memcpy(&x, address, sizeof x);
  return x;
}

/// Writes to any byte address.
template <class T>
void storeAt(byte* address, T x) {
  __builtin_memcpy(address, &x, sizeof x);
}

/// Entry i of a table of pointers.
inline byte* entryOf(const byte* table, ptrdiff_t i) {
  return loadFrom<byte*>(table + i * ptrdiff_t{sizeof(byte*)});
}

/// The stride that an operand lacks: between the objects of a single one, or the rows of a vector.
using Absent = Fixed<0>;
inline constexpr Absent absent{};

/// The standard description: a base pointer and byte strides.
template <Size ObjStride, Size RowStride, Size ElemStride>
struct ByStrides {
  static constexpr bool isArray = !std::same_as<ObjStride, Absent>;
  byte* pointer;
  ObjStride objStride;
  RowStride rowStride;
  ElemStride elemStride;

  byte* address(ptrdiff_t r, ptrdiff_t c, int) const {
    return pointer + r * rowStride + c * elemStride;
  }
  ByStrides<Absent, RowStride, ElemStride> object(ptrdiff_t k, ptrdiff_t) const {
    return {pointer + k * objStride, absent, rowStride, elemStride};
  }
  template <Size Row, Size Elem>
  ByStrides<ObjStride, Row, Elem> withStrides(Row row, Elem elem) const {
    return {pointer, objStride, row, elem};
  }
};

/// The pointer description (`_P`): a table with a pointer to each element of object 0.
template <Size ObjStride>
struct ByElementPointers {
  static constexpr bool isArray = !std::same_as<ObjStride, Absent>;
  byte* pointer;
  ptrdiff_t shift;
  ObjStride objStride;

  byte* address(ptrdiff_t r, ptrdiff_t c, int cols) const {
    return entryOf(pointer, r * cols + c) + shift;
  }
  ByElementPointers<Absent> object(ptrdiff_t k, ptrdiff_t) const {
    return {pointer, shift + k * objStride, absent};
  }
};

/// The layout description (`_L`): a table with a pointer to each object, and strides within it.
template <Size RowStride, Size ElemStride>
struct ByObjectPointers {
  static constexpr bool isArray = true;
  byte* pointer;
  ptrdiff_t shift;
  RowStride rowStride;
  ElemStride elemStride;

  ByStrides<Absent, RowStride, ElemStride> object(ptrdiff_t k, ptrdiff_t) const {
    return {entryOf(pointer, k) + shift, absent, rowStride, elemStride};
  }
  template <Size Row, Size Elem>
  ByObjectPointers<Row, Elem> withStrides(Row row, Elem elem) const {
    return {pointer, shift, row, elem};
  }
};

/// A plain pointer: elements, rows and objects follow one another without gaps.
template <int ElementSize, bool IsArray>
struct Gapless {
  static constexpr bool isArray = IsArray;
  byte* pointer;

  byte* address(ptrdiff_t r, ptrdiff_t c, int cols) const {
    return pointer + (r * cols + c) * ElementSize;
  }
  Gapless<ElementSize, false> object(ptrdiff_t k, ptrdiff_t elements) const {
    return {IsArray ? pointer + k * elements * ElementSize : pointer};
  }
};

template <class Place>
inline constexpr bool hasElementPointers = false;
template <Size ObjStride>
inline constexpr bool hasElementPointers<ByElementPointers<ObjStride>> = true;

/// Whether the type alone shows that the elements of a stored row are adjacent.
template <class Place, int ElementSize>
inline constexpr bool hasAdjacentElements = requires(Place place) {
  requires std::same_as<decltype(place.elemStride), Fixed<ElementSize>>;
};
template <int ElementSize, bool IsArray>
inline constexpr bool hasAdjacentElements<Gapless<ElementSize, IsArray>, ElementSize> = true;

}  // namespace vokm
