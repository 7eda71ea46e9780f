// Views: what an algorithm sees of an operand, whatever description the caller gave.
#pragma once

#include <type_traits>

#include "core/places.h"
#include "core/sizes.h"
#include "core/target.h"
#include "core/words.h"

namespace vokm {

/// A `rows` x `cols` matrix in the caller's memory, or an array of them. A vector is one row.
/// T is const for a source. Indices and sizes are those of the matrix as used, so a transposed
/// view has them the other way round from its place.
template <class T, class Place, Size Rows, Size Cols, bool Transposed = false>
struct View {
  using Element = std::remove_const_t<T>;
  static constexpr bool isArray = Place::isArray;
  static constexpr bool isTransposed = Transposed;
  static constexpr bool hasContiguousRows = !Transposed && hasAdjacentElements<Place, sizeof(T)>;
  /// Whether the elements of each column as used are adjacent: its stored rows are.
  static constexpr bool hasContiguousColumns = Transposed && hasAdjacentElements<Place, sizeof(T)>;

  Place place;
  Rows rows;
  Cols cols;

  byte* address(int r, int c) const {
    return Transposed ? place.address(c, r, rows) : place.address(r, c, cols);
  }
  Element load(int r, int c) const { return loadFrom<Element>(address(r, c)); }

  /// Takes the element type and nothing else: the caller spells out every rounding.
  void store(int r, int c, std::same_as<T> auto x) const { storeAt(address(r, c), x); }

  /// Object k of an array. A single operand gives itself for every k.
  auto operator[](int k) const { return with(place.object(k, ptrdiff_t{rows} * cols), rows, cols); }

  /// A view of the same element type over another place or shape.
  template <bool IsTransposed = Transposed, class P, Size R, Size C>
  static View<T, P, R, C, IsTransposed> with(P place, R rows, C cols) {
    return {place, rows, cols};
  }
};

/// A scalar argument, seen as an operand with that value everywhere.
template <class T>
struct Constant {
  using Element = T;
  static constexpr bool isArray = false;
  static constexpr bool hasContiguousRows = false;
  static constexpr bool hasContiguousColumns = false;

  T value;

  T load(int, int) const { return value; }
  Constant operator[](int) const { return *this; }
};

/// A scalar argument of an entry point as an operand, its bits as the caller passed them, read
/// where the caller left it (`target::readsDoubleArgumentsInHalves`).
template <class T>
Constant<T> argument(const T& passed) {
  if constexpr (target::readsDoubleArgumentsInHalves && std::same_as<T, double>) {
    const byte* address = reinterpret_cast<const byte*>(&passed);
    const Word low = loadWord<4>(address);
    Word high = loadWord<4>(address + 4);
    asm("" : "+x"(high));  // or the compiler makes the two loads one again
    return {_mm_cvtsd_f64(_mm_castsi128_pd(_mm_unpacklo_epi32(low, high)))};
  } else {
    return {passed};
  }
}

/// A matrix on the stack, which no store to the caller's memory can change.
template <class T, int Rows, int Cols>
struct Local {
  using Element = T;
  static constexpr bool isArray = false;
  static constexpr bool hasContiguousRows = false;
  static constexpr bool hasContiguousColumns = false;
  static constexpr Fixed<Rows> rows{};
  static constexpr Fixed<Cols> cols{};

  T elements[Rows][Cols];

  T load(int r, int c) const { return elements[r][c]; }
  void store(int r, int c, std::same_as<T> auto x) { elements[r][c] = x; }
  const Local& operator[](int) const { return *this; }
};

template <class V>
using ElementOf = typename std::remove_cvref_t<V>::Element;

/// Anything that elements can be loaded from: a `View`, a `Local` or a `Constant`.
template <class V>
concept Operand = requires {
  typename ElementOf<V>;
};

/// An operand with `rows` and `cols`.
template <class V>
concept Matrix = Operand<V> && requires(V v) {
  v.rows;
};

/// An operand in the caller's memory.
template <class V>
concept Placed = Matrix<V> && requires(V v) {
  v.place;
};

/// A matrix whose shape is known at compile time, so that loops over it unroll.
template <class V>
concept Unrolled = Matrix<V> && FixedSize<std::remove_const_t<decltype(V::rows)>> &&
    FixedSize<std::remove_const_t<decltype(V::cols)>>;

/// The elements of one object of an operand of a fixed shape.
template <class V>
inline constexpr int elementsOf =
    decltype(std::remove_cvref_t<V>::rows)::value* decltype(std::remove_cvref_t<V>::cols)::value;

/// Swaps the indices.
template <Placed V>
auto transposed(V v) {
  return V::template with<!V::isTransposed>(v.place, v.cols, v.rows);
}

/// The `Local` matrix with the elements element(r, c), which are formed row by row.
template <int Rows, int Cols>
auto tabulate(Fixed<Rows> rows, Fixed<Cols> cols, auto element) {
  Local<decltype(element(fixed<0>, fixed<0>)), Rows, Cols> result;
  forEach(rows, cols, [&](auto r, auto c) { result.store(r, c, element(r, c)); });
  return result;
}

/// Loads a whole object now, so that the destination may lie on it.
auto hold(const Unrolled auto& m) {
  return tabulate(m.rows, m.cols, [&](int r, int c) { return m.load(r, c); });
}

/// Copies the element of T at `from` to `to`, from where arithmetic reads it back, in an object of
/// the order `order`. Where the target copies such doubles through SSE
/// (`target::copiesDoublesThroughSseUpToOrder`) they move as words, and otherwise as values; either
/// way every bit arrives, a signalling NaN too.
template <class T>
void copyElement(Size auto order, byte* to, const byte* from) {
  if constexpr (std::same_as<T, double> && FixedSize<decltype(order)>) {
    if constexpr (decltype(order)::value <= target::copiesDoublesThroughSseUpToOrder) {
      return storeWord<8>(to, loadWord<8>(from));
    }
  }
  storeAt(to, loadFrom<T>(from));
}

/// `hold`, for arithmetic that reads the elements back one by one: each is a `copyElement`.
template <Placed M>
requires Unrolled<M>
auto holdForArithmetic(const M& m) {
  constexpr int rows = decltype(M::rows)::value, cols = decltype(M::cols)::value;
  Local<ElementOf<M>, rows, cols> result;
  forEach(m.rows, m.cols, [&](int r, int c) {
    copyElement<ElementOf<M>>(fixed<(rows < cols ? cols : rows)>,
                              reinterpret_cast<byte*>(&result.elements[r][c]), m.address(r, c));
  });
  return result;
}

/// Stores every element of `src` into `dst`, row by row.
void assign(Matrix auto&& dst, const Operand auto& src) {
  forEach(dst.rows, dst.cols, [&](int r, int c) { dst.store(r, c, src.load(r, c)); });
}

// The entry points make their views with these. The sizes are those of the matrix as stored.

template <class T, class Place, Size Rows, Size Cols>
View<T, Place, Rows, Cols> viewOf(Place place, Rows rows, Cols cols) {
  return {place, rows, cols};
}

/// Places carry no type; a view's T keeps a source from being written.
inline byte* untyped(const void* pointer) { return static_cast<byte*>(const_cast<void*>(pointer)); }

template <class T, Size Obj, Size Row>
auto byStrides(T* base, Obj objStride, Row rowStride, int elemStride, Size auto rows,
               Size auto cols) {
  return viewOf<T>(ByStrides<Obj, Row, int>{untyped(base), objStride, rowStride, elemStride}, rows,
                   cols);
}

template <class T, Size Obj>
auto byElementPointers(T* const* table, int shift, Obj objStride, Size auto rows, Size auto cols) {
  return viewOf<T>(ByElementPointers<Obj>{untyped(table), shift, objStride}, rows, cols);
}

template <class T, Size Row>
auto byObjectPointers(T* const* table, int shift, Row rowStride, int elemStride, Size auto rows,
                      Size auto cols) {
  return viewOf<T>(ByObjectPointers<Row, int>{untyped(table), shift, rowStride, elemStride}, rows,
                   cols);
}

template <class T>
auto gapless(T* first, Size auto rows, Size auto cols) {
  return viewOf<T>(Gapless<sizeof(T), false>{untyped(first)}, rows, cols);
}

template <class T>
auto gaplessArray(T* first, Size auto rows, Size auto cols) {
  return viewOf<T>(Gapless<sizeof(T), true>{untyped(first)}, rows, cols);
}

}  // namespace vokm
