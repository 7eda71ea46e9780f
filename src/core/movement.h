// Copy, Extract, Transpose and LoadIdentity. Elements move as bits (core/words.h), so every bit
// arrives (a signalling NaN stays one) and overlapping operands behave as the stated order says.
#pragma once

#include <cstdint>

#include "core/gapless.h"
#include "core/objects.h"
#include "core/packs.h"
#include "core/views.h"
#include "core/words.h"

namespace vokm {

/// One element: a 4-byte one as an integer, an 8-byte one through an SSE2 register.
void moveElement(const Placed auto& src, const Placed auto& dst, int r, int c) {
  constexpr int bytes = sizeof(ElementOf<decltype(dst)>);
  if constexpr (bytes == 4) {
    storeAt(dst.address(r, c), loadFrom<uint32_t>(src.address(r, c)));
  } else {
    storeWord<bytes>(dst.address(r, c), loadWord<bytes>(src.address(r, c)));
  }
}

/// dst = src, row by row.
struct Move {
  void operator()(Placed auto src, Placed auto dst) const {
    forEach(dst.rows, dst.cols, [&](int r, int c) { moveElement(src, dst, r, c); });
  }
};

/// Element 0 of every object, then element 1 of every object, and so on.
struct MoveElementMajor {
  static VokResult run(int count, Placed auto src, Placed auto dst) {
    forEach(dst.rows, dst.cols, [&](int r, int c) {
      forEach(count, [&](int k) { moveElement(src[k], dst[k], r, c); });
    });
    return vokOk;
  }
};

/// dst = src transposed, where the elements of each row of both are adjacent. Each band of
/// destination rows is read as squares of words, up to 16 bytes of each source row, which are
/// transposed in registers. The band is then written row by row, each row from its first element to
/// its last, so where destination positions coincide, the last write of the element-by-element
/// order remains. A band's source elements are all read before its first store: the destination
/// must not share storage with the source.
template <Unrolled Src, Unrolled Dst>
void transposeBySquares(const Src& src, const Dst& dst) {
  using T = ElementOf<Dst>;
  constexpr int bytes = sizeof(T), height = decltype(src.rows)::value;
  forEachPack<T>(dst.rows, [&]<int Band>(int i, Fixed<Band>) {
    WordSquare<bytes> square[height];  // from source row j on; word b holds destination row i + b
    forEachPack<T>(src.rows, [&]<int Height>(int j, Fixed<Height>) {
      square[j] = loadTransposed<bytes, Height, Band>([&](int r) { return src.address(j + r, i); });
    });
    forEach(fixed<Band>, [&](int b) {
      forEachPack<T>(src.rows, [&]<int Height>(int j, Fixed<Height>) {
        storeWord<Height * bytes>(dst.address(i + b, j), square[j][b]);
      });
    });
  });
}

/// Element e of the transpose of an N x N matrix is element of(e) of the matrix, each taken as one
/// run of its rows.
template <int N>
struct TransposedOrder {
  static constexpr int of(int e) { return e % N * N + e / N; }
};

/// The run of elements of an object of order N without gaps, transposed as a whole.
template <class T, int N>
using TransposedRun = RunOrder<sizeof(T), N * N, TransposedOrder<N>>;

/// Whether a view's place is that of an object without gaps, whose elements are one run.
template <class V>
concept IsGaplessObject = Unrolled<V> &&
    std::same_as<std::remove_cvref_t<decltype(V::place)>, Gapless<sizeof(ElementOf<V>), false>>;

/// dst = src transposed, both objects without gaps, where the rows do not fill words of 16 bytes
/// but each word of the transpose draws on two words of the source at most: the whole source is
/// read in words and each word of the destination is shuffled from them, so that it is written in
/// fewer and fuller words than row by row. As no two destination positions coincide, the memory
/// written is the same; the destination must not share storage with the source.
template <class Src, class Dst>
concept TransposesAsRun = IsGaplessObject<Src> && IsGaplessObject<Dst> && !Src::isTransposed &&
                          decltype(Src::rows)::value == decltype(Src::cols)::value &&
                          decltype(Src::cols)::value % lanes<ElementOf<Src>> != 0 &&
                          TransposedRun<ElementOf<Src>, decltype(Src::rows)::value>::fits;

/// Which operand a transposition goes through row by row. It shows where elements coincide.
enum class RowsOf { destination, source };

/// dst = src transposed. The orders 3 to 6 always follow the rows of the destination.
template <RowsOf Loops>
struct MoveTransposed {
  template <Placed Src>
  void operator()(Src src, Placed auto dst) const {
    if constexpr (TransposesAsRun<Src, decltype(dst)>) {
      permuteRun<TransposedRun<ElementOf<Src>, decltype(src.rows)::value>>(src.place.pointer,
                                                                           dst.place.pointer);
    } else if constexpr (Unrolled<Src> && Src::hasContiguousRows &&
                         decltype(dst)::hasContiguousRows) {
      transposeBySquares(src, dst);
    } else if constexpr (Unrolled<Src> || Loops == RowsOf::destination) {
      Move{}(transposed(src), dst);
    } else {
      Move{}(src, transposed(dst));
    }
  }
};

/// Zeroes each row and then sets its diagonal element; the order shows where rows overlap.
struct WriteIdentity {
  void operator()(Placed auto dst) const {
    using T = ElementOf<decltype(dst)>;
    forEach(dst.rows, [&](int r) {
      forEach(dst.cols, [&](int c) { dst.store(r, c, T{0}); });
      if (r < dst.cols) dst.store(r, r, T{1});
    });
  }
};

using MoveObjectMajor = EachObjectLooped<Move>;
using LoadIdentity = EachObjectLooped<WriteIdentity>;

/// At the orders 3 to 6 an array without gaps is seen as such: its offsets are then constants, and
/// the strides take no registers, which the 32-bit build has few of.
template <RowsOf Loops>
using Transpose = ByOrder<GaplessWherePossible<PerObject<MoveTransposed<Loops>>>,
                          PerObject<MoveTransposed<Loops>>>;

// clang-format off
using TransposeFast_32f           = Transpose<RowsOf::destination>;
using TransposeFast_64f           = Transpose<RowsOf::destination>;
using TransposeGeneral_32f        = Transpose<RowsOf::destination>;
using TransposeGeneral_64f        = Transpose<RowsOf::destination>;
using TransposeP_32f              = Transpose<RowsOf::source>;
using TransposeP_64f              = Transpose<RowsOf::source>;
using TransposeMatArrFast_32f     = Transpose<RowsOf::destination>;
using TransposeMatArrFast_64f     = Transpose<RowsOf::destination>;
using TransposeMatArrGeneral_32f  = Transpose<RowsOf::destination>;
using TransposeMatArrGeneral_64f  = Transpose<RowsOf::destination>;
using TransposeMatArrP_32f        = Transpose<RowsOf::source>;
using TransposeMatArrP_64f        = Transpose<RowsOf::source>;
using TransposeMatArrLFast_32f    = Transpose<RowsOf::destination>;
using TransposeMatArrLFast_64f    = Transpose<RowsOf::destination>;
using TransposeMatArrLGeneral_32f = Transpose<RowsOf::destination>;
using TransposeMatArrLGeneral_64f = Transpose<RowsOf::destination>;
// clang-format on

}  // namespace vokm
