// Products of square matrices of the orders 3 to 6, in straight-line code.
//
// Each sum ascends from its first product, so a sum of negative zeros stays negative, and each
// element is stored once, row by row.
#pragma once

#include "core/alone.h"
#include "core/apart.h"
#include "core/elementwise.h"
#include "core/groups.h"
#include "core/objects.h"
#include "core/packs.h"
#include "core/summation.h"
#include "core/target.h"

namespace vokm::products {

/// Elements r, c and r, c + 1 of m widened to `double`; where c is the last column of an odd
/// order, its element fills both lanes.
DoublePack pairOf(const Matrix auto& m, int r, int c, auto width) {
  if constexpr (width == 2) {
    return loadPack<double>(m, r, c, width);
  } else {
    const double last = m.load(r, c);
    return DoublePack{last, last};
  }
}

/// Lane i of a pair in both lanes, in one integer shuffle, which moves the bits unchanged.
inline DoublePack bothLanesOf(DoublePack pair, int i) {
  const Word words = Word(pair);
  return DoublePack(i == 1 ? _mm_shuffle_epi32(words, 0xEE) : _mm_shuffle_epi32(words, 0x44));
}

/// An exact copy of a factor on the stack, in pairs of adjacent columns as `pairOf` gives them.
/// It serves a factor that is read once for many objects, and the x87 path, which stores each
/// element while it still reads its factors.
template <int N>
class Factor {
 public:
  void read(const Unrolled auto& m) {
    forEach(m.rows, [&](int r) {
      forEachPack<double>(m.cols,
                          [&](int c, auto width) { pairs_[r][c / 2] = pairOf(m, r, c, width); });
    });
  }

  static constexpr Fixed<N> rows{}, cols{};

  DoublePack pair(int r, int c, auto) const { return pairs_[r][c / 2]; }
  /// Element r, c in both lanes, shuffled out of its pair in one move.
  DoublePack broadcast(int r, int c) const { return bothLanesOf(pairs_[r][c / 2], c % 2); }
  double load(int r, int c) const { return pairs_[r][c / 2][c % 2]; }

 private:
  DoublePack pairs_[N][(N + 1) / 2];
};

/// An exact copy of a single left factor of order 4, each element widened to `double` in both
/// lanes: read once for a call, it serves every object with no shuffle.
template <int N>
requires(N == 4) class Spread {
 public:
  explicit Spread(const auto& m) {
    forEach(fixed<N>, fixed<N>, [&](int r, int c) { lanes_[r][c] = m.broadcast(r, c); });
  }

  /// The pair of row i of the product with the columns whose pairs are `column`, as `packedRow`
  /// rounds it: the products summed in ascending order. Each element, aligned as every pack is, is
  /// the memory operand of its product, which leaves the registers to the pairs; the compiler loads
  /// each element into a register first, which is slower in the DLL.
  DoublePack rowTimes(int i, const std::array<DoublePack, N>& column) const {
    DoublePack sum, term;
    asm("movapd %[c0], %[sum]\n\t"
        "mulpd %[e0], %[sum]\n\t"
        "movapd %[c1], %[term]\n\t"
        "mulpd %[e1], %[term]\n\t"
        "addpd %[term], %[sum]\n\t"
        "movapd %[c2], %[term]\n\t"
        "mulpd %[e2], %[term]\n\t"
        "addpd %[term], %[sum]\n\t"
        "movapd %[c3], %[term]\n\t"
        "mulpd %[e3], %[term]\n\t"
        "addpd %[term], %[sum]"
        : [sum] "=&x"(sum), [term] "=&x"(term)
        : [c0] "x"(column[0]), [c1] "x"(column[1]), [c2] "x"(column[2]), [c3] "x"(column[3]),
          [e0] "m"(lanes_[i][0]), [e1] "m"(lanes_[i][1]), [e2] "m"(lanes_[i][2]),
          [e3] "m"(lanes_[i][3]));
    return sum;
  }

 private:
  DoublePack lanes_[N][N];
};

/// An object of an array of `float` matrices with contiguous rows, read where it lies: each pair of
/// adjacent elements is widened to `double` as it is read.
template <Unrolled V>
struct WidenedRows {
  V view;

  double load(int r, int c) const { return double(view.load(r, c)); }
  /// Columns c and c + 1 of row r, as `pairOf` gives them, in one read that widens them.
  DoublePack pair(int r, int c, auto width) const { return pairOf(view, r, c, width); }
  /// Element r, c in both lanes. A last column of an odd order has no neighbour to read with it.
  DoublePack broadcast(int r, int c) const {
    if (decltype(V::cols)::value % 2 == 1 && c == view.cols - 1) {
      const double last = load(r, c);
      return DoublePack{last, last};
    }
    return bothLanesOf(loadPack<double>(view, r, c - c % 2, fixed<2>), c % 2);
  }
};

/// Element i, k of a left factor in both lanes of a pack, or as a scalar that stands for one. At
/// the odd orders the scalar measured faster natively.
template <int N>
auto leftElement(Fixed<N>, const auto& a, int i, int k) {
  if constexpr (N % 2 == 0 && requires { a.broadcast(i, k); }) {
    return a.broadcast(i, k);
  } else {
    return double(a.load(i, k));
  }
}

/// Columns c and c + 1 of row r of a right factor, as `pairOf` gives them.
DoublePack rightPair(const auto& b, int r, int c, auto width) {
  if constexpr (requires { b.pair(r, c, width); }) {
    return b.pair(r, c, width);
  } else {
    return pairOf(b, r, c, width);
  }
}

/// The elements of a square product, in packs of two adjacent columns as `pairOf` lays them out.
template <int N>
using HeldSquare = Local<DoublePack, N, (N + 1) / 2>;

/// Row i of a * b in SSE2 arithmetic, two columns at a time: every product and every partial sum
/// is rounded to `double`. Products of `float` are exact there.
template <int N>
std::array<DoublePack, (N + 1) / 2> packedRow(Fixed<N> n, const auto& a, const auto& b, int i) {
  std::array<DoublePack, (N + 1) / 2> row;
  const auto term = [&](int k, int j, auto width) {
    return leftElement(n, a, i, k) * rightPair(b, k, j, width);
  };
  forEachPack<double>(n, [&](int j, auto width) { row[j / 2] = term(0, j, width); });
  forRange(fixed<1>, n, [&](int k) {
    forEachPack<double>(n, [&](int j, auto width) { row[j / 2] = row[j / 2] + term(k, j, width); });
  });
  return row;
}

/// All of a * b, as `packedRow` rounds. Nothing is stored, so the destination may lie on either
/// factor.
template <int N>
HeldSquare<N> packedProduct(Fixed<N> n, const auto& a, const auto& b) {
  HeldSquare<N> held;
  forEach(n, [&](int i) {
    const auto row = packedRow(n, a, b, i);
    forEach(fixed<(N + 1) / 2>, [&](int p) { held.elements[i][p] = row[p]; });
  });
  return held;
}

/// Stores row i of a product, each sum rounded once to the element type.
void storeRow(Unrolled auto dst, int i, const auto& row) {
  forEachPack<double>(dst.cols,
                      [&](int j, auto width) { storePack(dst, i, j, width, row[j / 2]); });
}

/// Stores a held product row by row.
void storeSquare(Unrolled auto dst, const auto& held) {
  forEach(dst.rows, [&](int i) { storeRow(dst, i, held.elements[i]); });
}

/// dst = a * b, as `packedRow` rounds. Where no store can change the factors, as they are copies or
/// `WidenedRows` of a destination that lies apart, each row is stored as soon as it is formed, so
/// that no more than a row waits in registers.
template <int N>
void multiplyInto(Fixed<N> n, const auto& a, const auto& b, Unrolled auto dst) {
  if constexpr (!Placed<std::remove_cvref_t<decltype(a)>> &&
                !Placed<std::remove_cvref_t<decltype(b)>>) {
    forEach(n, [&](int i) { storeRow(dst, i, packedRow(n, a, b, i)); });
  } else {
    storeSquare(dst, packedProduct(n, a, b));
  }
}

/// dst = a * b, as `packedRow` rounds, a pair of columns at a time: the pairs of b in those columns
/// are read once for all rows, and each row's pair is stored as soon as it is formed. Only the
/// order of the stores differs from `multiplyInto`, so a must be a `Spread`, dst must lie apart
/// from b, and no two elements of dst may share a byte.
template <int N>
void multiplyByColumnPairs(Fixed<N> n, const auto& a, const auto& b, Unrolled auto dst) {
  forEachPack<double>(n, [&](int j, auto width) {
    std::array<DoublePack, N> column;
    forEach(n, [&](int k) { column[k] = rightPair(b, k, j, width); });
    forEach(n, [&](int i) { storePack(dst, i, j, width, a.rowTimes(i, column)); });
  });
}

/// x87 arithmetic: each sum keeps the precision and the range of that unit, and is rounded to
/// `double` once. Each element is stored while the next is formed, so the factors are copies, or
/// views that lie apart from the destination.
struct PlainX87Square {
  void operator()(const auto& left, const auto& right, const Unrolled auto& to) const {
    // Views are held as copies of its own: an element's store, as far as the compiler sees, may
    // change a view passed by reference, whose address it would then read again for each element.
    const auto held = []<class V>(const V& v) -> decltype(auto) {
      if constexpr (Placed<V>) {
        return V(v);
      } else {
        return (v);
      }
    };
    decltype(auto) a = held(left);
    decltype(auto) b = held(right);
    const auto dst = to;
    forEach(dst.rows, dst.cols, [&](int i, int j) {
      const auto term = [&](int k) { return X87(a.load(i, k)) * X87(b.load(k, j)); };
      dst.store(i, j, narrow<double>(sumFromFirst(dst.cols, term)));
    });
  }
};

/// The factors of object k: a single one read once for the call as `Copy`, and one of an array of
/// `double` where it lies. One of an array of contiguous `float` rows is widened once, into pairs,
/// as each of its elements serves several products; kernels out of line copy any other.
template <class Copy, class V>
struct FactorOf {
  V view;
  Copy copy;

  /// Whether this is a single factor, read once for the call into `copy`.
  static constexpr bool isCopy = !V::isArray;

  explicit FactorOf(V v) : view(v) {
    if constexpr (!V::isArray) copy.read(view);
  }
  /// Whether no object of this factor shares a byte with objects 0, ..., count - 1 of dst. A copy
  /// never does.
  bool liesApartFrom(const auto& dst, int count) const {
    if constexpr (V::isArray) {
      return liesApart(view, dst, count);
    } else {
      return true;
    }
  }

  /// Whether `rowsOf` may serve: the objects are `float` matrices with contiguous rows.
  static constexpr bool widensRows =
      V::isArray && V::hasContiguousRows && std::same_as<ElementOf<V>, float>;
  /// Object k read where it lies, widened pair by pair, for a destination that lies apart.
  auto rowsOf(int k) const requires widensRows { return WidenedRows<decltype(view[k])>{view[k]}; }

  decltype(auto) operator()(int k) const {
    if constexpr (V::isArray && V::hasContiguousRows && std::same_as<ElementOf<V>, float>) {
      Factor<decltype(V::rows)::value> widened;
      widened.read(view[k]);
      return widened;
    } else if constexpr (V::isArray) {
      return view[k];
    } else {
      return (copy);
    }
  }
};

/// A factor as a copy: one that is a copy already, or one read now from where it lies.
template <int N>
auto copyOf(Fixed<N>, const auto& factor) {
  if constexpr (Placed<std::remove_cvref_t<decltype(factor)>>) {
    Factor<N> copy;
    copy.read(factor);
    return copy;
  } else {
    return factor;
  }
}

// The products of one object, as function objects. Kernels whose views are of one type share one
// copy of each out of line; those that read copies share it whatever their views.

struct PackedProduct {
  template <int N>
  HeldSquare<N> operator()(Fixed<N> n, const auto& a, const auto& b) const {
    return packedProduct(n, a, b);
  }
};
struct PackedProductOfCopies {
  template <int N>
  HeldSquare<N> operator()(Fixed<N> n, const auto& a, const auto& b) const {
    return outOfLine(PackedProduct{}, n, copyOf(n, a), copyOf(n, b));
  }
};
struct StoreSquare {
  void operator()(const Unrolled auto& dst, const auto& held) const { storeSquare(dst, held); }
};
struct MultiplyInto {
  template <int N>
  void operator()(Fixed<N> n, const auto& a, const auto& b, Unrolled auto dst) const {
    multiplyInto(n, copyOf(n, a), copyOf(n, b), dst);
  }
};
/// The x87 product of one object, or where `route` proves that SSE2 gives its bits, the packed one,
/// which holds its results until it stores them. Where the route always takes the x87 unit, factors
/// that lie apart from the destination are read where they lie: their extents cost less than the
/// copies.
struct X87Product {
  template <int N, class Route, class A, class B>
  void operator()(const Route& route, Fixed<N> n, const A& a, const B& b,
                  const Unrolled auto& dst) const {
    if constexpr (std::same_as<Route, AloneOn<X87>> && Placed<A> && Placed<B>) {
      if (liesApart(a, dst, 1) && liesApart(b, dst, 1)) {
        outOfLine(PlainX87Square{}, a, b, dst);
        return;
      }
    }
    const auto left = copyOf(n, a), right = copyOf(n, b);
    route(
        [&]<class Work>(Work, const auto& copyOfA, const auto& copyOfB) {
          if constexpr (std::same_as<Work, double>) {
            storeSquare(dst, outOfLine(PackedProduct{}, n, copyOfA, copyOfB));
          } else {
            outOfLine(PlainX87Square{}, copyOfA, copyOfB, dst);
          }
        },
        left, right);
  }
};

/// Whether `PackedSquare` spreads a single left factor once for the call and takes each object of
/// an array of `float` rows by `multiplyByColumnPairs`, where that array lies apart from dst and no
/// two elements of an object of dst share a byte: at order 4, where the target says so, and only
/// outside `scheduled`.
template <class Left, class Right, class Dst>
inline constexpr bool spreadsLeft =
    target::spreadsLeftFactorOfOrder4&& decltype(Dst::rows)::value == 4 &&
    Dst::hasContiguousRows&& Left::isCopy&& Right::widensRows;

/// SSE2 arithmetic, as `packedProduct` rounds. Only contiguous kernels, where a call would be much
/// of the cost, have their own copy of it.
struct PackedSquare {
  template <int N, class A, class B>
  VokResult operator()(Size auto count, Fixed<N> n, A a, B b, Unrolled auto dst) const {
    const FactorOf<Factor<N>, A> left(a);
    const FactorOf<Factor<N>, B> right(b);
    if constexpr (spreadsLeft<decltype(left), decltype(right), decltype(dst)>) {
      // Not for one object, whose extents and spread cost more than they save.
      if (count > 1 && right.liesApartFrom(dst, count) && rowsLieApart(dst)) {
        const Spread<N> spread(left(0));
        for (int k = 0; k < count; ++k) multiplyByColumnPairs(n, spread, right.rowsOf(k), dst[k]);
        return vokOk;
      }
    }
    // Measured: reading the left factor where it lies pays at order 4, not at 3 or 6, and not for
    // one object, whose copy costs less than the extents that show it apart.
    if constexpr (N == 4 && decltype(dst)::hasContiguousRows && decltype(left)::widensRows) {
      if (count > 1 && left.liesApartFrom(dst, count)) {
        for (int k = 0; k < count; ++k) multiplyInto(n, left.rowsOf(k), right(k), dst[k]);
        return vokOk;
      }
    }
    for (int k = 0; k < count; ++k) {
      if constexpr (decltype(dst)::hasContiguousRows) {
        multiplyInto(n, left(k), right(k), dst[k]);
      } else {
        outOfLine(MultiplyInto{}, n, left(k), right(k), dst[k]);
      }
    }
    return vokOk;
  }
};

/// How `X87Square` goes behind the gate: `held`, whose results wait for their check, where the
/// destination may lie on a factor, and `heldAtOrder3` at that order; `apart` where the
/// destination lies apart from both factors, so that its objects may be stored as they are formed.
struct SquarePlan {
  GroupPlan held;          ///< at the orders 4 to 6
  GroupPlan heldAtOrder3;  ///< at order 3, where an object is short
  GroupPlan apart;         ///< at every order, where the destination lies apart from both factors
};

/// Where the products of a square of order 6 or less may go over `double` for the x87 unit: each
/// product of two elements is a multiple of 2^(-502 * 2), and each sum of 6 is below 6 * 2^1000.
inline constexpr ElementRange productRange = {.least = -450, .bound = 500};

/// The least order at which an object alone takes `AloneOnSse`: at order 3 reading the controls
/// and testing the range cost more than SSE saves, and the object stays on the x87 unit.
inline constexpr int productsAloneOnSseFrom = 4;

/// Always gives the bits of `PlainX87Square`. Where the gate is open, SSE2 differs from it only
/// where a product leaves the normal range or a sum overflows, and the gate sends any such object
/// back to the x87 unit, in the groups and checks of `Plan`. A step is one object. An object that
/// goes alone from `productsAloneOnSseFrom` on takes SSE2 where its factors lie in `productRange`
/// (`AloneOnSse`). As in `PackedSquare`, only contiguous kernels have their own copy.
template <SquarePlan Plan>
struct X87Square {
  static_assert(Plan.held.group == 1 && Plan.heldAtOrder3.group == 1 && Plan.apart.group == 1);
  static_assert(!Plan.held.needsApart() && !Plan.heldAtOrder3.needsApart());

  template <int N, class A, class B>
  VokResult operator()(Size auto count, Fixed<N> n, A a, B b, Unrolled auto dst) const {
    const FactorOf<Factor<N>, A> left(a);
    const FactorOf<Factor<N>, B> right(b);
    constexpr bool contiguous = decltype(dst)::hasContiguousRows;
    const auto packed = [&](int k) {
      if constexpr (contiguous) {
        return packedProduct(n, left(k), right(k));
      } else {
        return outOfLine(PackedProductOfCopies{}, n, left(k), right(k));
      }
    };
    const auto store = [&](int k, const HeldSquare<N>& held) {
      if constexpr (contiguous) {
        storeSquare(dst[k], held);
      } else {
        outOfLine(StoreSquare{}, dst[k], held);
      }
    };
    const AloneRoute<productRange, productsAloneOnSseFrom, N> route;
    const auto one = [&](int k) { outOfLine(X87Product{}, route, n, left(k), right(k), dst[k]); };
    if (fillsACheck<Plan.apart>(count) && left.liesApartFrom(dst, count) &&
        right.liesApartFrom(dst, count)) {
      return forEachGroup<Plan.apart>(count, packed, store, one);
    }
    return forEachGroup < N == 3 ? Plan.heldAtOrder3 : Plan.held > (count, packed, store, one);
  }
};

/// Runs Square{}(count, n, a, b, dst), and at order 4 into contiguous rows `scheduled`,
/// except for `double` where the target does not schedule it, and where `spreadsLeft`.
template <class Square>
struct ScheduledAtOrder4 {
  template <int N, class A, class B, class Dst>
  VokResult operator()(Size auto count, Fixed<N> n, A a, B b, Dst dst) const {
    if constexpr (N == 4 && Dst::hasContiguousRows &&
                  !spreadsLeft<FactorOf<Factor<N>, A>, FactorOf<Factor<N>, B>, Dst> &&
                  (target::schedulesDoubleProductsOfOrder4 ||
                   std::same_as<ElementOf<Dst>, float>)) {
      return scheduled(Square{}, count, n, a, b, dst);
    } else {
      return Square{}(count, n, a, b, dst);
    }
  }
};

/// dst[k] = a[k] * b[k]. A single factor is read once for the call, and one of an array before the
/// first store of its object, so `dst` may lie on either.
///
/// Where every array among the operands has no gap between its rows nor between its objects, the
/// same products run on views whose every offset is known at compile time: the strides then need
/// no registers, which the 32-bit build has few of. The sums and the order of every load and store
/// are those of the strided views. Measured, that pays at the orders 3 and 4, but not where two
/// arrays of `float` are each widened into a copy, nor at order 6.
template <class Square>
struct SquareProducts {
  template <Unrolled A, Unrolled B, Unrolled Dst>
  VokResult operator()(Size auto count, A a, B b, Dst dst) const {
    if constexpr ((A::isArray || B::isArray || Dst::isArray) && decltype(Dst::rows)::value <= 4 &&
                  !(A::isArray && B::isArray &&
                    std::same_as<ElementOf<Dst>, float>)&&SingleOrMayBeGapless<A> &&
                  SingleOrMayBeGapless<B> && SingleOrMayBeGapless<Dst>) {
      if (isSingleOrGapless(a) && isSingleOrGapless(b) && isSingleOrGapless(dst)) {
        return products(count, asGapless(a), asGapless(b), asGapless(dst));
      }
    }
    return products(count, a, b, dst);
  }

 private:
  template <Unrolled A, Unrolled B, Unrolled Dst>
  static VokResult products(Size auto count, A a, B b, Dst dst) {
    // Each square makes its factors from the views: passed by value, factors would be copied
    // again, a single one with its copy, and each view in them read back in 16-byte loads from the
    // 4- and 8-byte stores that have just built it. The count goes on as it is, so that a fixed
    // one reaches a square `scheduled` out of line: as an `int`, a call of one object would share
    // that square with the arrays, its loops kept, through a call that stacks the views again.
    return Square{}(count, fixed<decltype(Dst::rows)::value>, a, b, dst);
  }
};

}  // namespace vokm::products
