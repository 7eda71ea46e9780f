// Packed SSE and SSE2 arithmetic. Each lane of a pack rounds like the scalar operation, so a
// formula gives the same bits on packs as on scalars, and a scalar may stand for a pack full of it.
#pragma once

#include <emmintrin.h>

#include "core/arithmetic.h"
#include "core/views.h"
#include "core/words.h"

namespace vokm {

using FloatPack [[gnu::vector_size(16)]] = float;
using DoublePack [[gnu::vector_size(16)]] = double;

template <Real Lane>
using Pack = std::conditional_t<std::same_as<Lane, float>, FloatPack, DoublePack>;

template <class P>
concept Packed = std::same_as<P, FloatPack> || std::same_as<P, DoublePack>;

/// How many values an arithmetic computes at once. The x87 unit has one lane, so what is written
/// for packs serves it too.
template <Arithmetic Lane>
inline constexpr Fixed<Real<Lane> ? 16 / sizeof(Lane) : 1> lanes{};

inline FloatPack sqrt(FloatPack x) { return _mm_sqrt_ps(x); }
inline DoublePack sqrt(DoublePack x) { return _mm_sqrt_pd(x); }
inline FloatPack abs(FloatPack x) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), x); }
inline DoublePack abs(DoublePack x) { return _mm_andnot_pd(_mm_set1_pd(-0.0), x); }

/// Whether a comparison of packs, or of scalars, holds in some lane.
inline bool inAnyLane(bool holds) { return holds; }
bool inAnyLane(auto holds) { return _mm_movemask_epi8(__m128i(holds)) != 0; }
bool inEveryLane(auto holds) { return !inAnyLane(!holds); }

/// The pack of lane(0), ..., lane(Width - 1); a scalar if Width is 1. Spare lanes repeat the used
/// ones, so that they raise no exception of their own.
template <Arithmetic Lane, int Width>
auto gather(Fixed<Width>, auto lane) {
  const auto get = [&](int i) { return Lane(lane(i % Width)); };
  if constexpr (Width == 1) {
    return get(0);
  } else if constexpr (lanes<Lane> == 2) {
    return DoublePack{get(0), get(1)};
  } else {
    return FloatPack{get(0), get(1), get(2), get(3)};
  }
}

/// Lane i of a pack, or the scalar that stands for it.
auto laneOf(auto pack, int i) {
  if constexpr (Packed<decltype(pack)>) {
    return pack[i];
  } else {
    return pack;
  }
}

/// The type of the lanes of a pack, or the scalar type itself.
template <class P>
using LaneOf = decltype(laneOf(P{}, 0));

/// Whether |x| is at least epsilon, in every lane of a pack. Epsilon passes, and a NaN fails.
bool reachesEpsilon(auto x) { return inEveryLane(abs(x) >= epsilon<LaneOf<decltype(x)>>); }

/// A small whole number as a scalar, or in every lane of a pack.
template <class E>
E number(int i) {
  if constexpr (Packed<E>) {
    return gather<LaneOf<E>>(lanes<LaneOf<E>>, [=](int) { return i; });
  } else {
    return E(i);
  }
}

/// The `width` elements of row r from column c on, widened to Lane. No other byte is read.
template <Arithmetic Lane, Operand V, int Width>
auto loadPack(const V& v, int r, int c, Fixed<Width> width) {
  if constexpr (!V::hasContiguousRows || Width == 1) {
    return gather<Lane>(width, [&](int i) { return v.load(r, c + i); });
  } else if constexpr (Width == lanes<ElementOf<V>>) {
    return loadFrom<Pack<Lane>>(v.address(r, c));
  } else {
    const auto twoFloats = __m128(_mm_loadu_si64(v.address(r, c)));
    if constexpr (std::same_as<Lane, double>) {
      return DoublePack(_mm_cvtps_pd(twoFloats));
    } else {
      return FloatPack(_mm_movelh_ps(twoFloats, twoFloats));
    }
  }
}

/// Rounds the first `width` lanes to the element type and stores them in row r from column c on.
template <Matrix V, int Width, class P>
void storePack(V&& v, int r, int c, Fixed<Width> width, P pack) {
  using T = ElementOf<V>;
  if constexpr (std::same_as<P, DoublePack> && std::same_as<T, float>) {
    storePack(v, r, c, width, FloatPack(_mm_cvtpd_ps(pack)));
  } else if constexpr (!std::remove_cvref_t<V>::hasContiguousRows || Width == 1) {
    forEach(width, [&](int i) { v.store(r, c + i, narrow<T>(laneOf(pack, i))); });
  } else if constexpr (Width == lanes<T>) {
    storeAt<Pack<T>>(v.address(r, c), pack);
  } else {
    _mm_storeu_si64(v.address(r, c), __m128i(pack));
  }
}

/// Covers 0, ..., n - 1 in ascending order with calls f(first, width), each `Fixed` width as great
/// as fits: a full pack of Lane, then 2, then 1.
template <Arithmetic Lane, Size N>
void forEachPack(N n, auto f) {
  constexpr int full = lanes<Lane>;
  if constexpr (FixedSize<N>) {
    constexpr int rest = N::value % full;
    forEach(fixed<N::value / full>, [&](int i) { f(i * full, fixed<full>); });
    if constexpr (rest >= 2) f(n - rest, fixed<2>);
    if constexpr (rest % 2 == 1) f(n - 1, fixed<1>);
  } else {
    const int rest = n % full;
    forEach(n / full, [&](int i) { f(i * full, fixed<full>); });
    if constexpr (full > 2) {
      if (rest >= 2) f(n - rest, fixed<2>);
    }
    if (rest % 2 == 1) f(n - 1, fixed<1>);
  }
}

/// Objects `first`, `first` + 1, ... of an array side by side, one to a lane. An algorithm without
/// branches computes them all at once through this view.
template <Real Lane, Matrix V>
struct Abreast {
  using Element = Pack<Lane>;

  V array;
  int first;
  std::remove_const_t<decltype(V::rows)> rows = array.rows;
  std::remove_const_t<decltype(V::cols)> cols = array.cols;

  Element load(int r, int c) const {
    return gather<Lane>(lanes<Lane>, [&](int i) { return array[first + i].load(r, c); });
  }
  void store(int r, int c, Element pack) const {
    forEach(lanes<Lane>,
            [&](int i) { array[first + i].store(r, c, narrow<ElementOf<V>>(pack[i])); });
  }
};

template <Real Lane, Matrix V>
Abreast<Lane, V> abreast(const V& array, int first) {
  return {array, first};
}

/// Whether the objects of an array lie with their rows' elements adjacent and of the lanes' type,
/// so that whole words of a row can go between them and packs.
template <class V, class Lane>
concept RowsOfLanes =
    Unrolled<V> && V::hasContiguousRows && std::same_as<std::remove_const_t<ElementOf<V>>, Lane>;

/// Loads the objects of `packs` whole, as `hold` does, but reads each row in words that are
/// transposed in registers: the same elements, each read once, in fewer loads. Measured on Invert:
/// pairs of doubles in rows of up to 4 go faster element by element, each load near its use.
template <Real Lane, RowsOfLanes<Lane> V>
requires(lanes<Lane> > 2 || std::remove_const_t<decltype(V::cols)>::value >
                                4) auto hold(const Abreast<Lane, V>& packs) {
  using Rows = std::remove_const_t<decltype(V::rows)>;
  using Cols = std::remove_const_t<decltype(V::cols)>;
  Local<Pack<Lane>, Rows::value, Cols::value> held;
  forEach(packs.rows, [&](int r) {
    forEachPack<Lane>(packs.cols, [&]<int Width>(int c, Fixed<Width>) {
      const auto words = loadTransposed<sizeof(Lane), lanes<Lane>, Width>(
          [&](int i) { return packs.array[packs.first + i].address(r, c); });
      forEach(fixed<Width>, [&](int j) { held.store(r, c + j, Pack<Lane>(words[j])); });
    });
  });
  return held;
}

/// Stores lane i of the packs of m into object first + i of `array`, each object row by row and
/// whole before the next, as element by element. Rows of lanes go in words transposed in registers.
template <Matrix V, Packed P, int Rows, int Cols>
void storeAbreast(const V& array, int first, const Local<P, Rows, Cols>& m) {
  using Lane = LaneOf<P>;
  if constexpr (RowsOfLanes<V, Lane>) {
    constexpr int bytes = sizeof(Lane);
    Block<bytes> words[Rows][Cols];  // of row r from column c on; word i for object first + i
    forEach(fixed<Rows>, [&](int r) {
      forEachPack<Lane>(fixed<Cols>, [&]<int Width>(int c, Fixed<Width>) {
        if constexpr (Width > 1) {
          forEach(lanes<Lane>, [&](int j) {
            words[r][c][j] = j < Width ? Word(m.load(r, c + j)) : _mm_setzero_si128();
          });
          transposeLanes<bytes>(words[r][c]);
        }
      });
    });
    forEach(lanes<Lane>, [&](int i) {
      const auto one = array[first + i];
      forEach(fixed<Rows>, [&](int r) {
        forEachPack<Lane>(fixed<Cols>, [&]<int Width>(int c, Fixed<Width>) {
          if constexpr (Width == 1) {
            one.store(r, c, m.load(r, c)[i]);  // a lane needs no transpose
          } else {
            storeWord<Width * bytes>(one.address(r, c), words[r][c][i]);
          }
        });
      });
    });
  } else {
    forEach(lanes<Lane>, [&](int i) {
      const auto one = array[first + i];
      forEach(fixed<Rows>, fixed<Cols>,
              [&](int r, int c) { one.store(r, c, narrow<ElementOf<V>>(m.load(r, c)[i])); });
    });
  }
}

}  // namespace vokm
