// The trace of a square matrix. Nothing off the diagonal is read, not even an element pointer.
#pragma once

#include "core/elementwise.h"
#include "core/groups.h"
#include "core/objects.h"
#include "core/summation.h"

namespace vokm::reductions {

/// dst = the sum of the diagonal, rounded to the element type when stored.
template <class Sum>
struct TraceOf {
  template <Placed M>
  void operator()(M m, Placed auto dst) const {
    const Computed diagonal{[&](int i) { return m.load(i, i); }};
    dst.store(0, 0, narrow<ElementOf<M>>(Sum::of(m.rows, diagonal)));
  }
};

/// The sum that `Sum` takes at the order of N: an `AtOrder` chooses, any other sum is itself.
template <class Sum, class N>
struct SumAtOrder {
  using Type = Sum;
};
template <int Order, class AtN, class Other, class N>
struct SumAtOrder<AtOrder<Order, AtN, Other>, N> {
  using Type = typename AtOrder<Order, AtN, Other>::template At<N>;
};

/// The walk of traces summed by `Sum`. A sum in `double` of `float` elements to a contiguous
/// destination takes two objects at a time, one to each lane of a pack, which widens two elements
/// at once: each lane adds what its object alone would, in the same order, and the two results are
/// stored together.
template <class Sum>
struct EachTrace {
  template <Placed M, Placed Dst>
  VokResult operator()(Size auto count, M m, Dst dst) const {
    if constexpr (std::same_as<typename Sum::Work, double> && std::same_as<ElementOf<M>, float> &&
                  Dst::hasContiguousRows) {
      const auto results = dst.with(dst.place, fixed<1>, count);
      const auto packed = [&]<int N>(int k, Fixed<N>) {
        static_assert(N == 2, "a pair at a time");
        // Widened together, in one conversion: each element alone would take one of its own.
        // The two upper lanes are zero and are not converted.
        const Computed diagonals{[&](int i) {
          const auto lane = [&](int j) { return _mm_set_ss(m[k + j].load(i, i)); };
          return DoublePack(_mm_cvtps_pd(_mm_unpacklo_ps(lane(0), lane(1))));
        }};
        return Sum::of(m.rows, diagonals);
      };
      const auto store = [&](int k, auto pair) { storePack(results, 0, k, fixed<2>, pair); };
      const auto one = [&](int k) { TraceOf<Sum>{}(m[k], dst[k]); };
      return forEachGroup<{.group = 2, .proof = Proof::exact}>(count, packed, store, one);
    } else {
      return PerObject<TraceOf<Sum>>{}(count, m, dst);
    }
  }
};

/// The walk of traces at one of the orders 3 to 6, summed as `Sum` says at that order, or by the
/// sum on the x87 unit that it stands in for where the thread's controls would not give it the
/// same bits. A gapless array is seen as such, so that the offsets of the diagonal are constants.
template <class Sum>
struct Traces {
  template <Placed M>
  VokResult operator()(Size auto count, M m, Placed auto dst) const {
    using AtN = typename SumAtOrder<Sum, std::remove_const_t<decltype(m.rows)>>::Type;
    return GaplessWherePossible<WithSumForControls<EachTrace, AtN>>{}(count, m, dst);
  }
};

}  // namespace vokm::reductions
