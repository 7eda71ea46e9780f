// The walk of Invert over its matrices. The first one that fails ends the call, and neither its
// destination nor a later one is touched.
#pragma once

#include "core/apart.h"
#include "core/groups.h"
#include "core/objects.h"
#include "core/packs.h"
#include "core/target.h"
#include "inverse/all_minors.h"
#include "inverse/element_order.h"
#include "inverse/singularity.h"

namespace vokm::inverse {

/// A method for the orders 3 to 6, on scalars or on packs. It fails on a singular matrix; on packs
/// it may also fail to ask for the matrices one at a time. Row r of its inverse belongs in row
/// rows[r] of the destination, which starts as r (on packs, one such array for each object), and
/// its elements are stored in the order `writes`.
template <class Method>
concept ClosedForm = requires(Local<double, 3, 3> a, std::array<int, 3> rows) {
  { Method::invert(a, a, rows) } -> std::same_as<bool>;
  { Method::template writes<3> } -> std::convertible_to<ElementOrder<3>>;
};

template <ClosedForm Method>
inline constexpr auto invertBy =
    [](const auto& a, auto& inverse, auto& rows) { return Method::invert(a, inverse, rows); };

/// Matrices side by side, read whole, in integer words. Measured: pairs of doubles in rows of up to
/// 4 go faster element by element, each load near its use, than in whole rows.
template <class Lane, Matrix V>
auto holdForArithmetic(const Abreast<Lane, V>& matrices) {
  if constexpr (lanes<Lane> == 2 && decltype(matrices.cols)::value <= 4) {
    return tabulate(matrices.rows, matrices.cols,
                    [&](int r, int c) { return matrices.load(r, c); });
  } else {
    return matrices.template held<HeldWord>();
  }
}

/// Whether a pack's inverse waits for its stores as a `Quotient`, which every method of order 4
/// can fill, where the target holds pairs of doubles so. On floats of order 3 a quotient is slower.
template <class Lane, int N, int matrices>
inline constexpr bool heldAsQuotient =
    N == 4 && matrices > 1 && target::holdsDoublePairsAsQuotient&& std::same_as<Lane, double>;

/// How packs of inverses are stored: each row of every object in turn into an array by strides,
/// where the walk has found its objects apart once for the call; object by object into an array of
/// object pointers, and at order 3 unless the target stores those rows in turn. The walk asks it of
/// every array by strides, so one whose objects overlap goes a matrix at a time even where its
/// method, writing block by block, or its rows, not contiguous, would store it object by object
/// anyway.
template <class Dst>
inline constexpr StoreOrder storeOrderOf =
    (target::storesRowsInTurnAtOrder3 || decltype(Dst::rows)::value > 3) &&
            apart::hasStrides<std::remove_cvref_t<decltype(std::declval<Dst>().place)>>
        ? StoreOrder::rowsInTurn
        : StoreOrder::objectByObject;

/// Where the code of a method above order 4 lies: in the one copy that the whole library shares, or
/// inlined in its caller.
enum class MethodCode { shared, inlined };

/// Inverts one matrix, or several side by side, into dst[first] and on. They are written one after
/// another, so where destinations overlap the later element stays, or row by row in turn where
/// they lie apart (`storeOrderOf`). Into a view of one matrix, a pack of copies of that matrix
/// stores its first lane alone.
template <ClosedForm Method, MethodCode code = MethodCode::shared, Unrolled Src, Unrolled Dst>
bool invertInto(const Src& src, Dst dst, int first) {
  using Lane = LaneOf<ElementOf<Src>>;
  constexpr int matrices = sizeof(ElementOf<Src>) / sizeof(Lane);
  const auto a = holdForArithmetic(src);
  constexpr int n = decltype(a)::rows;
  std::conditional_t<heldAsQuotient<Lane, n, matrices>, Quotient<ElementOf<decltype(a)>, n>,
                     std::remove_const_t<decltype(a)>>
      inverse;
  // Row r of the inverse of object i belongs in row rows[i][r] of its destination.
  std::array<DestinationRows<n>, matrices> rows;
  forEach(fixed<matrices>, fixed<n>, [&](int i, int r) { rows[i][r] = r; });
  auto& methodRows = [&]() -> auto& {
    if constexpr (matrices > 1) {
      return rows;
    } else {
      return rows[0];
    }
  }
  ();
  if constexpr (n <= 4 || code == MethodCode::inlined) {
    if (!Method::invert(a, inverse, methodRows)) return false;
  } else {
    if (!outOfLine(invertBy<Method>, a, inverse, methodRows)) return false;
  }
  constexpr int stored = lanesStoredInto<Dst>(matrices);
  if constexpr (stored > 1 && Method::template writes<n> == rowByRow<n>) {
    // No matrix chooses its columns.
    abreast<Lane>(dst, first).template storeHeld<storeOrderOf<Dst>>(inverse);
  } else {
    forEach(fixed<stored>, [&](int lane) {
      const auto one = dst[first + lane];
      forEach(fixed<n * n>, [&](auto k) {
        constexpr auto at = Method::template writes<n>[k];
        one.store(rows[lane][at[0]], at[1], laneOf(inverse.load(at[0], at[1]), lane));
      });
    });
  }
  return true;
}

/// Whether the packs of an array of order N are read, inverted and written by one function of their
/// own, the method inlined in it, rather than by the walk around the one shared copy of the method.
/// All the code that runs for a pack is then one block that the compiler lays out, and its speed no
/// longer follows where the linker puts the method relative to each walk.
template <class Lane, int N>
inline constexpr bool packsInOneFunction =
    target::invertsFloatPacksOfOrder6InOneFunction&& N == 6 && std::same_as<Lane, float>;

/// Inverts whole packs of matrices from k on, until one declines: the first matrix not done.
template <ClosedForm Method>
inline constexpr auto invertPacksFrom = [](const auto& src, const auto& dst, int k, int count) {
  using T = ElementOf<std::remove_cvref_t<decltype(src)>>;
  return groups::run(lanes<T>, k, count, [&](int k) {
    return invertInto<Method, MethodCode::inlined>(abreast<T>(src, k), dst, k);
  });
};

/// Arrays of order 4 that go side by side, and one matrix of doubles of order 4, are walked out of
/// line, with every statement kept where it is written (`unsunk`): otherwise the compiler sinks the
/// twelve cofactors that the determinant does not use past its test, so that they start only after
/// it, while the pair products that they share stay live across it. Both types are also scheduled
/// before registers are allocated (`scheduled`), except floats where the target unsinks them alone.
/// One matrix of floats is not walked so: it went no faster.
template <class T>
VokResult walkAtOrder4(auto walk, auto... operands) {
  if constexpr (target::unsinksFloatInversesOfOrder4 && std::same_as<T, float>) {
    return unsunk(walk, operands...);
  } else {
    return scheduled(walk, operands...);
  }
}

/// A contiguous array goes a pack at a time, where the method allows it under the thread's
/// controls. The buffer is not touched.
template <ClosedForm Method>
struct InClosedForm {
  /// Whether the objects can go side by side at all: the rows of an array must be contiguous.
  template <class Src>
  static constexpr bool abreastAtAll = (Src::isArray && Src::hasContiguousRows);

  /// Whether the walk runs as `walkAtOrder4`.
  template <class Src>
  static constexpr bool walkedAtOrder4 = decltype(Src::rows)::value == 4 &&
                                         (abreastAtAll<Src> ||
                                          (!Src::isArray && std::same_as<ElementOf<Src>, double>));

  /// Whether a call of one matrix goes as a pack of copies of itself, by the proof of the packs,
  /// and alone only where that pack declines (`target::invertsOneFloatMatrixOfOrder6AsCopies`).
  template <class Src, class Count>
  static constexpr bool copiesOneMatrix = (target::invertsOneFloatMatrixOfOrder6AsCopies &&
                                           FixedSize<Count> && decltype(Src::rows)::value == 6 &&
                                           std::same_as<ElementOf<Src>, float>);

  template <Unrolled Src>
  VokResult operator()(Size auto count, Src src, Placed auto buffer, Unrolled auto dst) const {
    if constexpr (walkedAtOrder4<Src>) {
      return walkAtOrder4<ElementOf<Src>>([](auto... operands) { return walk(operands...); }, count,
                                          src, buffer, dst);
    } else {
      return walk(count, src, buffer, dst);
    }
  }

  template <Unrolled Src>
  static VokResult walk(Size auto count, Src src, Placed auto /*buffer*/, Unrolled auto dst) {
    using T = ElementOf<Src>;
    constexpr bool needsControls = [] {
      if constexpr (requires {
                      Method::template packsNeedMatchingControls<decltype(Src::rows)::value>;
                    }) {
        return Method::template packsNeedMatchingControls<decltype(Src::rows)::value>;
      }
      return false;
    }();
    constexpr GroupPlan plan = {
        .group = lanes<T>,
        .proof = Proof::declining,
        .matchingControls = abreastAtAll<Src> && needsControls,
        .groupsInOwnFunction =
            abreastAtAll<Src> && packsInOneFunction<T, decltype(Src::rows)::value>};
    [[maybe_unused]] const bool packs =
        abreastAtAll<Src> && count > 1 &&
        (storeOrderOf<decltype(dst)> == StoreOrder::objectByObject || objectsLieApart(dst));
    const auto one = [&](int k) {
      return invertInto<Method>(src[k], dst, k) ? vokOk : vokErrSingular;
    };
    if constexpr (copiesOneMatrix<Src, decltype(count)>) {
      constexpr auto need = needsControls ? CopiesNeed::matchingControls : CopiesNeed::nothing;
      return asCopiesOfOne<need>(
          [&] { return invertInto<Method>(abreast<T>(src[0], 0), dst[0], 0); }, one);
    }
    if constexpr (plan.groupsInOwnFunction) {
      const auto packsFrom = [&](int k) {
        return packs ? outOfLine(invertPacksFrom<Method>, src, dst, k, int(count)) : k;
      };
      return forEachGroup<plan>(count, packsFrom, storedByPacked, one);
    } else {
      const auto tryPack = [&](int k) {
        if constexpr (abreastAtAll<Src>)
          return packs && invertInto<Method>(abreast<T>(src, k), dst, k);
        return false;
      };
      return forEachGroup<plan>(count, tryPack, storedByPacked, one);
    }
  }
};

template <RunningMaximum Maximum>
struct InvertAnyOrder {
  VokResult operator()(Placed auto src, Placed auto buffer, Placed auto dst) const {
    return src.rows == 1 ? invertElement(src, dst) : invertByAllMinors<Maximum>(src, buffer, dst);
  }
};

/// The eliminations of order 2 are unrolled, so that their pivots and reciprocals stay in
/// registers.
template <ClosedForm Method, RunningMaximum Maximum>
using Invert =
    ByOrder<InClosedForm<Method>, PerObject<InvertAnyOrder<Maximum>>, OrderTwo::unrolled>;

}  // namespace vokm::inverse
