// Det: an expansion without any test at the orders 3 to 6, and an elimination at the others.
#pragma once

#include "core/alone.h"
#include "core/apart.h"
#include "core/groups.h"
#include "core/minors.h"
#include "core/objects.h"
#include "core/packs.h"
#include "core/pivot_buffer.h"

namespace vokm::reductions {

/// From the highest column down, but for two sums that only order 6 has.
inline constexpr MinorTermOrder fromLastColumn = {
    .bySize = {"+1 -0", "+2 -1 +0", "+3 -2 +1 ~0", "+4 -3 +2 -1 +0", "+5 -4 +3 -2 ~0 +1"},
    .irregularSet = 0b111011,
    .irregular = {"+4 +2 -3 -1 +0"}};

/// The minors are those of the leading rows, each expanded along its last row.
template <class Work>
Work expansion(const Unrolled auto& a) {
  return determinantByMinors<fromLastColumn>(
      a.rows, [&](int r, int c) { return Work(a.load(a.rows - 1 - r, c)); });
}

/// Where an expansion of order 6 or less may go over `double` for the x87 unit: its terms are
/// products of at most 6 elements, so every nonzero value is a multiple of 2^(-152 * 6) and below
/// 720 * 2^(101 * 6), well inside the normal range of `double`.
inline constexpr ElementRange expansionRange = {.least = -100, .bound = 101};

/// How `Expand` takes packs of `double` matrices side by side behind the gate: `held`, whose
/// results wait for their check, where the determinants may lie on the matrices, and `apart` where
/// they lie apart from them, so that each pack may be stored as it is formed.
struct ExpansionPlan {
  GroupPlan held;                ///< up to order `heldUpToOrder`
  int heldUpToOrder;             ///< the highest order whose checks are `held`
  GroupPlan heldAtHigherOrders;  ///< the held walk above that order
  GroupPlan apart;               ///< at every order, where the determinants lie apart
  int wholeRowsFrom;  ///< the lowest order whose packs read the rows of their matrices whole
  /// The lowest order whose `double` matrices alone go over `double` where their elements lie in
  /// `expansionRange` (`AloneOnSse`).
  int aloneOnSseFrom;
};

/// A contiguous array goes a pack at a time. The `float` expansion is in SSE anyway; the `double`
/// one is the x87 unit's, and goes in packs where the gate gives its bits, in checks as `Plan`
/// says. From order `Plan.wholeRowsFrom` on, the `double` packs read the rows of their matrices
/// whole, rather than element by element. The buffer is not touched.
template <ExpansionPlan Plan>
struct Expand {
  static_assert(Plan.held.group == lanes<double> &&
                Plan.heldAtHigherOrders.group == lanes<double> &&
                Plan.apart.group == lanes<double>);
  static_assert(!Plan.held.needsApart() && !Plan.heldAtHigherOrders.needsApart());

  template <Unrolled Src>
  VokResult operator()(Size auto count, Src src, Placed auto /*buffer*/, Placed auto dst) const {
    using T = ElementOf<Src>;
    const AloneRoute<expansionRange, Plan.aloneOnSseFrom, decltype(Src::rows)::value,
                     DeterminantWork<T>>
        route;
    const auto one = [&](int k) {
      const auto determinant = [&]<class Work>(Work, const auto& a) {
        dst[k].store(0, 0, narrow<T>(expansion<Work>(a)));
      };
      route(determinant, src[k]);
    };
    if constexpr (!Src::isArray || !Src::hasContiguousRows) {
      forRange(0, count, one);
    } else if constexpr (Real<DeterminantWork<T>>) {
      const auto packed = [&]<int N>(int k, Fixed<N>) {
        static_assert(N == lanes<T>, "a pack at a time");
        return expansion<Pack<T>>(abreast<T>(src, k).held());
      };
      const auto store = [&](int k, Pack<T> d) { abreast<T>(dst, k).store(0, 0, d); };
      forEachGroup<{.group = lanes<T>, .proof = Proof::exact}>(count, packed, store, one);
    } else {
      const auto packed = [&](int k) {
        if constexpr (decltype(Src::rows)::value >= Plan.wholeRowsFrom) {
          return expansion<Pack<T>>(abreast<T>(src, k).held());
        } else {
          return expansion<Pack<T>>(abreast<T>(src, k));
        }
      };
      const auto store = [&](int k, Pack<T> d) { abreast<T>(dst, k).store(0, 0, d); };
      if (fillsACheck<Plan.apart>(count) && liesApart(src, dst, count)) {
        forEachGroup<Plan.apart>(count, packed, store, one);
      } else if constexpr (decltype(Src::rows)::value <= Plan.heldUpToOrder) {
        forEachGroup<Plan.held>(count, packed, store, one);
      } else {
        forEachGroup<Plan.heldAtHigherOrders>(count, packed, store, one);
      }
    }
    return vokOk;
  }
};

/// A pivot below epsilon, a last one not above it, or a NaN among them gives +0.
struct Eliminate {
  void operator()(Placed auto src, Placed auto buffer, Placed auto dst) const {
    using T = ElementOf<decltype(dst)>;
    const PivotBuffer<T, RunningMaximum::exact, RunningProduct::rounded> pivots(buffer);
    const auto d =
        pivots.determinant(src.rows, epsilon<T>, [&](int r, int c) { return src.address(r, c); });
    dst.store(0, 0, d.regular ? narrow<T>(d.value) : T{0});
  }
};

}  // namespace vokm::reductions
