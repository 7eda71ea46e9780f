// Packed SSE and SSE2 arithmetic. Each lane of a pack rounds like the scalar operation, so a
// formula gives the same bits on packs as on scalars, and a scalar may stand for a pack full of it.
#pragma once

#include <emmintrin.h>

#include <array>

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

/// N packs that step together: each operation applies to every pack, lane by lane, so N chains of
/// dependent operations are in flight at once and each lane still rounds like the scalar.
template <Packed P, int N>
struct Wide {
  P packs[N];

  P& operator[](int i) { return packs[i]; }
  const P& operator[](int i) const { return packs[i]; }

#define VOKM_WIDE_OPERATOR(op)                                                \
  friend Wide operator op(Wide a, const Wide& b) {                            \
    forEach(fixed<N>, [&](int i) { a.packs[i] = a.packs[i] op b.packs[i]; }); \
    return a;                                                                 \
  }
  VOKM_WIDE_OPERATOR(+)
  VOKM_WIDE_OPERATOR(-)
  VOKM_WIDE_OPERATOR(*)
  VOKM_WIDE_OPERATOR(/)
#undef VOKM_WIDE_OPERATOR

  friend Wide operator-(Wide a) {
    forEach(fixed<N>, [&](int i) { a.packs[i] = -a.packs[i]; });
    return a;
  }
  friend Wide sqrt(Wide a) {
    forEach(fixed<N>, [&](int i) { a.packs[i] = sqrt(a.packs[i]); });
    return a;
  }
};

/// The element of `Packs` packs of Lane: a pack itself, or a `Wide` of them.
template <Real Lane, int Packs>
using PacksOf = std::conditional_t<Packs == 1, Pack<Lane>, Wide<Pack<Lane>, Packs>>;

/// Pack i of a `Wide`, or the pack itself.
template <class E>
auto& packOf(E& element, int i) {
  if constexpr (Packed<std::remove_const_t<E>>) {
    return element;
  } else {
    return element[i];
  }
}

namespace transposes {

/// Shuffles of two packs, by the indices of their concatenation.
template <int... I>
auto pick(auto a, auto b) {
  return __builtin_shufflevector(a, b, I...);
}

/// The 2 x 2 or 4 x 4 transpose: row i of the result is lane i of each of the rows.
inline std::array<DoublePack, 2> transpose(DoublePack a, DoublePack b) {
  return {pick<0, 2>(a, b), pick<1, 3>(a, b)};
}
inline std::array<FloatPack, 4> transpose(FloatPack a, FloatPack b, FloatPack c, FloatPack d) {
  const FloatPack ab01 = pick<0, 4, 1, 5>(a, b), cd01 = pick<0, 4, 1, 5>(c, d);
  const FloatPack ab23 = pick<2, 6, 3, 7>(a, b), cd23 = pick<2, 6, 3, 7>(c, d);
  return {pick<0, 1, 4, 5>(ab01, cd01), pick<2, 3, 6, 7>(ab01, cd01), pick<0, 1, 4, 5>(ab23, cd23),
          pick<2, 3, 6, 7>(ab23, cd23)};
}

}  // namespace transposes

/// Objects `first`, `first` + 1, ... of an array side by side, one to a lane of `Packs` packs. An
/// algorithm without branches computes them all at once through this view.
///
/// `load` and `store` move one element of each object. `held` and `storeHeld` move whole objects:
/// where the rows of the array are contiguous and Lane is its element type, each row of each object
/// is read or written with full-width loads and stores, and transposed in registers.
/// How `Abreast::load` reads an element of each object.
enum class Loads {
  oneByOne,     ///< each element alone
  inRowBlocks,  ///< the block of columns that `held` reads with it, where rows move whole
};

template <Real Lane, Matrix V, int Packs = 1, Loads HowLoaded = Loads::oneByOne>
struct Abreast {
  using Element = PacksOf<Lane, Packs>;
  static constexpr int objects = Packs * lanes<Lane>;

  V array;
  int first;
  std::remove_const_t<decltype(V::rows)> rows = array.rows;
  std::remove_const_t<decltype(V::cols)> cols = array.cols;

  /// In row blocks, where rows move whole and the columns are fixed, this reads the block of
  /// columns around c that `held` would, so that loads of neighbouring columns share their loads
  /// and transposes. That pays where an algorithm reads a row in order.
  Element load(int r, int c) const {
    Element e;
    forEach(fixed<Packs>, [&](int p) {
      if constexpr (HowLoaded == Loads::inRowBlocks && movesRowsWhole &&
                    FixedSize<decltype(cols)>) {
        readRow(
            r, p, [&](int) -> auto& { return packOf(e, p); }, c);
      } else {
        packOf(e, p) = gather<Lane>(lanes<Lane>, [&](int i) { return object(p, i).load(r, c); });
      }
    });
    return e;
  }
  void store(int r, int c, Element e) const {
    if constexpr (isScalarRun) {
      forEach(fixed<Packs>, [&](int p) { storeAt(at(p, 0, 0, 0), packOf(e, p)); });
      return;
    }
    forEach(fixed<Packs>, [&](int p) {
      forEach(lanes<Lane>,
              [&](int i) { object(p, i).store(r, c, narrow<ElementOf<V>>(packOf(e, p)[i])); });
    });
  }

  /// Row r of every object.
  auto heldRow(int r) const requires FixedSize<decltype(cols)> {
    Local<Element, 1, decltype(cols)::value> row;
    forEach(fixed<Packs>, [&](int p) {
      readRow(
          r, p, [&](int c) -> auto& { return packOf(row.elements[0][c], p); });
    });
    return row;
  }

  /// Every element of every object, read row by row.
  auto held() const requires Unrolled<V> {
    Local<Element, decltype(rows)::value, decltype(cols)::value> m;
    forEach(rows, [&](int r) {
      const auto row = heldRow(r);
      forEach(cols, [&](int c) { m.elements[r][c] = row.elements[0][c]; });
    });
    return m;
  }

  /// Stores every element of m, row by row; each object's row is complete before the next object's.
  void storeHeld(const Matrix auto& m) const requires Unrolled<V> {
    forEach(rows, [&](int r) {
      forEach(fixed<Packs>,
              [&](int p) { writeRow(r, p, [&](int c) { return packOf(m.load(r, c), p); }); });
    });
  }

 private:
  static constexpr bool movesRowsWhole =
      std::same_as<Lane, ElementOf<V>> && std::remove_cvref_t<V>::hasContiguousRows;
  /// Whether the objects are scalars of type Lane that follow one another, as packed results do.
  static constexpr bool isScalarRun = [] {
    if constexpr (Unrolled<V>) {
      using Place = std::remove_cvref_t<decltype(std::declval<V>().place)>;
      return std::same_as<Lane, ElementOf<V>> &&
             decltype(rows)::value * decltype(cols)::value == 1 &&
             std::same_as<Place, Gapless<sizeof(Lane), true>>;
    }
    return false;
  }();

  auto object(int p, int i) const { return array[first + p * lanes<Lane> + i]; }
  byte* at(int p, int i, int r, int c) const { return object(p, i).address(r, c); }

  /// Sets pack(c) for each column c of row r to the elements of the objects of pack p; or, if
  /// `only` is a column, pack(only) alone.
  void readRow(int r, int p, auto pack, int only = -1) const {
    using namespace transposes;
    forEachPack<Lane>(cols, [&](int c, auto width) {
      const auto set = [&](int j, auto column) {
        if (only < 0 || c + j == only) pack(c + j) = column;
      };
      if (only >= 0 && (only < c || only >= c + width)) return;
      if constexpr (!movesRowsWhole || width == 1) {
        forEach(width, [&](int j) {
          set(j, gather<Lane>(lanes<Lane>, [&](int i) { return object(p, i).load(r, c + j); }));
        });
      } else if constexpr (lanes<Lane> == 2) {
        const auto t =
            transpose(loadFrom<DoublePack>(at(p, 0, r, c)), loadFrom<DoublePack>(at(p, 1, r, c)));
        set(0, t[0]), set(1, t[1]);
      } else {
        const auto row = [&](int i) {
          if constexpr (width == 4) {
            return loadFrom<FloatPack>(at(p, i, r, c));
          } else {
            return FloatPack(__m128(_mm_loadu_si64(at(p, i, r, c))));
          }
        };
        const auto t = transpose(row(0), row(1), row(2), row(3));
        forEach(width, [&](int j) { set(j, t[j]); });
      }
    });
  }

  /// Stores pack(c) for each column c of row r into the objects of pack p.
  void writeRow(int r, int p, auto pack) const {
    using namespace transposes;
    forEachPack<Lane>(cols, [&](int c, auto width) {
      if constexpr (!movesRowsWhole || width == 1) {
        forEach(width, [&](int j) {
          const auto column = pack(c + j);
          forEach(lanes<Lane>,
                  [&](int i) { object(p, i).store(r, c + j, narrow<ElementOf<V>>(column[i])); });
        });
      } else if constexpr (lanes<Lane> == 2) {
        const auto t = transpose(pack(c), pack(c + 1));
        storeAt(at(p, 0, r, c), t[0]), storeAt(at(p, 1, r, c), t[1]);
      } else {
        const auto column = [&](int j) { return j < width ? pack(c + j) : pack(c); };
        const auto t = transpose(column(0), column(1), column(2), column(3));
        forEach(lanes<Lane>, [&](int i) {
          if constexpr (width == 4) {
            storeAt(at(p, i, r, c), t[i]);
          } else {
            _mm_storeu_si64(at(p, i, r, c), __m128i(t[i]));
          }
        });
      }
    });
  }
};

template <Real Lane, int Packs = 1, Matrix V>
Abreast<Lane, V, Packs> abreast(const V& array, int first) {
  return {array, first};
}

template <Real Lane, int Packs = 1, Matrix V>
Abreast<Lane, V, Packs, Loads::inRowBlocks> abreastInRowBlocks(const V& array, int first) {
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
