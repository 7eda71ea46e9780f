// Packed SSE and SSE2 arithmetic. Each lane of a pack rounds like the scalar operation, so a
// formula gives the same bits on packs as on scalars, and a scalar may stand for a pack full of it.
#pragma once

#include <emmintrin.h>

#include <array>

#include "core/arithmetic.h"
#include "core/target.h"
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

/// Whether a comparison of packs, or of scalars, holds in some lane, or in every lane.
inline bool inAnyLane(bool holds) { return holds; }
inline bool inEveryLane(bool holds) { return holds; }
bool inAnyLane(auto holds) { return _mm_movemask_epi8(__m128i(holds)) != 0; }
bool inEveryLane(auto holds) { return _mm_movemask_epi8(__m128i(holds)) == 0xffff; }

/// The lanes of a pack where a comparison holds, as all ones, and as bits of an SSE register. A
/// comparison of packs written as an operator is a vector of booleans, which the compiler may
/// combine in 64-bit integer arithmetic for packs of `double`: the 32-bit target does that in pairs
/// of general registers and through memory. The comparisons and combinations here are named
/// instructions, and so stay in SSE registers. Each means lane by lane what its operator means of
/// scalars, NaNs included; of scalars, the functions are the operators themselves.
struct LaneMask {
  __m128 bits;

  friend LaneMask operator|(LaneMask a, LaneMask b) { return {_mm_or_ps(a.bits, b.bits)}; }
  friend LaneMask operator&(LaneMask a, LaneMask b) { return {_mm_and_ps(a.bits, b.bits)}; }
  friend LaneMask operator!(LaneMask a) {
    return {_mm_xor_ps(a.bits, _mm_castsi128_ps(_mm_set1_epi32(-1)))};
  }
  /// The lanes of this mask that are not in `other`: a & !other in one instruction, which the
  /// compiler does not make of the two.
  LaneMask butNot(LaneMask other) const { return {_mm_andnot_ps(other.bits, bits)}; }
  /// Whether it holds in lane i of a pack of `double`.
  bool inDoubleLane(int i) const { return (_mm_movemask_pd(_mm_castps_pd(bits)) >> i & 1) != 0; }
};

inline bool inAnyLane(LaneMask holds) { return _mm_movemask_ps(holds.bits) != 0; }
inline bool inEveryLane(LaneMask holds) { return _mm_movemask_ps(holds.bits) == 0xf; }

/// a > b: a NaN fails.
inline bool lanesAbove(Real auto a, Real auto b) { return a > b; }
inline LaneMask lanesAbove(FloatPack a, FloatPack b) { return {_mm_cmpgt_ps(a, b)}; }
inline LaneMask lanesAbove(DoublePack a, DoublePack b) {
  return {_mm_castpd_ps(_mm_cmpgt_pd(a, b))};
}

/// a <= b: a NaN fails.
inline bool lanesAtMost(Real auto a, Real auto b) { return a <= b; }
inline LaneMask lanesAtMost(DoublePack a, DoublePack b) {
  return {_mm_castpd_ps(_mm_cmple_pd(a, b))};
}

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
    if constexpr (std::same_as<Lane, double>) {
#ifdef __SANITIZE_ADDRESS__
      // AddressSanitizer does not see what an asm reads, so its builds load the pair first.
      return DoublePack(_mm_cvtps_pd(__m128(_mm_loadu_si64(v.address(r, c)))));
#else
      // One instruction that reads the two floats and widens them: the compiler would load them
      // into a register first. Its memory operand is the pair of floats, so that the compiler
      // orders it after any store to them.
      __m128d widened;
      asm("cvtps2pd %1, %0"
          : "=x"(widened)
          : "m"(*reinterpret_cast<const float(*)[2]>(v.address(r, c))));
      return DoublePack(widened);
#endif
    } else {
      const auto twoFloats = __m128(_mm_loadu_si64(v.address(r, c)));
      return FloatPack(_mm_movelh_ps(twoFloats, twoFloats));
    }
  }
}

/// Whether `loadBand` reads the rows of V across its stored rows: V is used transposed, its stored
/// rows have adjacent elements, and these are of type Lane.
template <class Lane, class V>
concept ReadsAcross = V::hasContiguousColumns && std::same_as<Lane, ElementOf<V>>;

/// Rows r, ..., r + Band - 1 of v, each from column c on, as `loadPack` reads them, one pack (or
/// scalar) to a row. Where `ReadsAcross`, a band of two rows or more and a pair of columns or more
/// are read along the stored rows, a word of each, and transposed in registers (core/words.h): the
/// elements arrive unchanged, and spare lanes repeat used ones. No other byte is read.
template <Arithmetic Lane, Operand V, int Band, int Width>
auto loadBand(const V& v, int r, Fixed<Band> band, int c, Fixed<Width> width) {
  std::array<decltype(loadPack<Lane>(v, r, c, width)), Band> rows;
  if constexpr (ReadsAcross<Lane, V> && Band > 1 && Width > 1) {
    const auto words = loadTransposed<sizeof(Lane), Width, Band, Pack<Lane>>(
        [&](int j) { return v.address(r, c + j); });
    forEach(band, [&](int b) { rows[b] = words[b]; });
  } else {
    forEach(band, [&](int b) { rows[b] = loadPack<Lane>(v, r + b, c, width); });
  }
  return rows;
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

/// The order in which `Abreast::storeHeld` writes whole objects side by side, beside the time of
/// the stores of a gated walk (`StoreTime`) and the order of the elements of one object (an
/// inverse's `ElementOrder`).
enum class StoreOrder { objectByObject, rowsInTurn };

/// Objects `first`, `first` + 1, ... of an array side by side, one to a lane of `Packs` packs. An
/// algorithm without branches computes them all at once through this view.
///
/// `load` and `store` move one element of each object. `held` and `storeHeld` move whole objects:
/// where the rows of the array are contiguous and Lane is its element type, each row of each object
/// is read or written in words of up to 16 bytes, which are transposed in registers (core/words.h):
/// every element arrives unchanged and no flag is raised. Rows read go through the floating-point
/// shuffles, since arithmetic takes them next; rows stored, through the integer unpacks: each
/// measured faster than the other way.
template <Real Lane, Matrix V, int Packs = 1>
struct Abreast {
  using Element = PacksOf<Lane, Packs>;
  static constexpr int objects = Packs * lanes<Lane>;

  V array;
  int first;
  std::remove_const_t<decltype(V::rows)> rows = array.rows;
  std::remove_const_t<decltype(V::cols)> cols = array.cols;

  Element load(int r, int c) const {
    Element e;
    forEach(fixed<Packs>, [&](int p) { packOf(e, p) = column(r, c, p); });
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

  /// Every element of every object, read row by row. The transposes are those of `Words`: packs of
  /// Lane by default; Invert measured integer words faster.
  template <class Words = Pack<Lane>>
  auto held() const requires Unrolled<V> {
    Local<Element, decltype(rows)::value, decltype(cols)::value> m;
    forEach(rows, [&](int r) {
      forEach(fixed<Packs>, [&](int p) {
        readRow<Words>(
            r, p, [&](int c) -> auto& { return packOf(m.elements[r][c], p); });
      });
    });
    return m;
  }

  /// Stores every element of m. Object by object, as element by element in ascending order of
  /// objects: each object whole, row by row and each row from its first element to its last,
  /// before the next object. So where destinations overlap, the later object wins, as when the
  /// objects go one at a time. Rows in turn, each row of every object as soon as it is transposed,
  /// fewer rows wait in registers; only for objects that lie apart.
  template <StoreOrder order = StoreOrder::objectByObject>
  void storeHeld(const Matrix auto& m) const requires Unrolled<V> {
    const auto column = [&](int r, int c, int p) {
      const auto element = m.load(r, c);
      return Pack<Lane>(packOf(element, p));
    };
    forEach(fixed<Packs>, [&](int p) {
      if constexpr (movesRowsWhole) {
        // Row r from column c on, where a pair or a full pack begins there: word i for object i.
        WordSquare<bytes> words[decltype(rows)::value][decltype(cols)::value];
        const auto transpose = [&](int r) {
          transposeRow(words[r], [&](int c) { return column(r, c, p); });
        };
        const auto write = [&](int i, int r) { writeRow(r, p, i, words[r]); };
        if constexpr (order == StoreOrder::rowsInTurn) {
          forEach(rows, [&](int r) {
            transpose(r);
            forEach(lanes<Lane>, [&](int i) { write(i, r); });
          });
        } else {
          forEach(rows, transpose);
          forEach(lanes<Lane>, rows, write);
        }
      } else {
        forEach(lanes<Lane>, [&](int i) {
          forEach(rows, cols, [&](int r, int c) {
            object(p, i).store(r, c, narrow<ElementOf<V>>(column(r, c, p)[i]));
          });
        });
      }
    });
  }

 private:
  static constexpr int bytes = sizeof(Lane);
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

  /// Element (r, c) of each object of pack p. Floats move as words of their bytes, straight into an
  /// SSE register, where the target gathers them so; pairs of doubles go faster as scalars.
  Pack<Lane> column(int r, int c, int p) const {
    if constexpr (target::gathersFloatsAsWords && std::same_as<Lane, float> &&
                  std::same_as<ElementOf<V>, float> && requires { object(p, 0).address(r, c); }) {
      const auto word = [&](int i) { return loadWord<4>(at(p, i, r, c)); };
      const Word low = _mm_unpacklo_epi32(word(0), word(1));
      return Pack<Lane>(_mm_unpacklo_epi64(low, _mm_unpacklo_epi32(word(2), word(3))));
    } else {
      return gather<Lane>(lanes<Lane>, [&](int i) { return object(p, i).load(r, c); });
    }
  }

  /// Sets pack(c) for each column c of row r to the elements of the objects of pack p.
  template <class Words = Pack<Lane>>
  void readRow(int r, int p, auto pack) const {
    forEachPack<Lane>(cols, [&]<int Width>(int c, Fixed<Width>) {
      if constexpr (!movesRowsWhole || Width == 1) {
        forEach(fixed<Width>, [&](int j) { pack(c + j) = column(r, c + j, p); });
      } else {
        const auto words =
            loadTransposed<bytes, lanes<Lane>, Width, Words>([&](int i) { return at(p, i, r, c); });
        forEach(fixed<Width>, [&](int j) { pack(c + j) = Pack<Lane>(words[j]); });
      }
    });
  }

  /// The columns pack(c) of a row, transposed into words of each object: row[c] holds the columns
  /// from c on where a pair or a full pack begins there; a single column stays its pack.
  void transposeRow(WordSquare<bytes>* row, auto pack) const {
    forEachPack<Lane>(cols, [&]<int Width>(int c, Fixed<Width>) {
      auto& words = row[c];
      forEach(lanes<Lane>,
              [&](int j) { words[j] = j < Width ? HeldWord(pack(c + j)) : HeldWord{}; });
      if constexpr (Width > 1) transposeLanes(words);
    });
  }

  /// Stores row r of object i of pack p from its transposed words, from its first element on.
  void writeRow(int r, int p, int i, const WordSquare<bytes>* row) const {
    forEachPack<Lane>(cols, [&]<int Width>(int c, Fixed<Width>) {
      if constexpr (Width == 1) {
        object(p, i).store(r, c, Pack<Lane>(row[c][0])[i]);  // a lane needs no transpose
      } else {
        storeWord<Width * bytes>(at(p, i, r, c), Word(row[c][i]));
      }
    });
  }
};

template <Real Lane, int Packs = 1, Matrix V>
Abreast<Lane, V, Packs> abreast(const V& array, int first) {
  return {array, first};
}

}  // namespace vokm
