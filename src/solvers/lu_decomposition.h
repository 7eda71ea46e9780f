// LUDecomp: where a matrix is eliminated, and what is left of one that proves singular.
#pragma once

#include <vokm.h>

#include "core/groups.h"
#include "core/movement.h"
#include "core/objects.h"
#include "solvers/lu_abreast.h"
#include "solvers/lu_elimination.h"

namespace vokm::solvers {

/// What is left in `dst` of a singular matrix of order 3 to 6.
enum class Leftover { finishedRows, nothing };

/// Factorises `matrix` where it lies, and returns how many rows are finished.
template <Unit Order6FirstStep>
inline constexpr auto factoriseInPlace = [](Placed auto matrix, Placed auto rowIndex) {
  const auto a = pivoted(matrix, rowIndex);
  a.reset();
  return eliminate<Order6FirstStep>(a);
};

/// Stops at the first singular matrix, with nothing written for the later ones.
template <Leftover Leaves, Unit Order6FirstStep>
struct Decompose {
  /// Whether a call of one matrix of Src goes as a pack of copies of itself, by the proof of the
  /// packs, and alone only where that pack declines: for `double`, whose matrix alone is eliminated
  /// on the x87 unit. One matrix of `float` alone measured faster than a pack of four copies.
  template <class Src, class Count>
  static constexpr bool copiesOneMatrix = (Unrolled<Src> && FixedSize<Count> &&
                                           std::same_as<ElementOf<Src>, double>);

  template <Placed Src>
  VokResult operator()(Size auto count, Src src, Placed auto rowIndex, Placed auto dst) const {
    const auto one = [&](int k) {
      return decompose(src[k], rowIndex[k], dst[k]) == src.rows ? vokOk : vokErrSingular;
    };
    if constexpr (copiesOneMatrix<Src, decltype(count)>) {
      return asCopiesOfOne<CopiesNeed::matchingControls>(
          [&] { return tryDecomposeAbreast(0, src[0], rowIndex[0], dst[0]); }, one);
    }
    constexpr bool goesAbreast = Unrolled<Src> && Src::isArray;
    const auto tryPack = [&](int k) {
      if constexpr (goesAbreast) return tryDecomposeAbreast(k, src, rowIndex, dst);
      return false;
    };
    constexpr GroupPlan plan = {
        .group = lanes<ElementOf<Src>>, .proof = Proof::declining, .matchingControls = goesAbreast};
    return forEachGroup<plan>(count, tryPack, storedByPacked, one);
  }

 private:
  /// Loops work in `dst`, which a singular matrix leaves with the steps before the failing one.
  static int decompose(Placed auto src, Placed auto rowIndex, Placed auto dst) {
    Move{}(src, dst);
    return factoriseInPlace<Order6FirstStep>(dst, rowIndex);
  }

  /// The orders 3 to 6 work on the stack, and write no row that is not finished. All descriptions
  /// share the machine code of the elimination.
  template <Placed Src, Placed RowIndex, Placed Dst>
  requires Unrolled<Src>
  static int decompose(Src src, RowIndex rowIndex, Dst dst) {
    constexpr auto n = decltype(src.rows){};
    ElementOf<Src> elements[n * n];
    const auto work = gapless(elements, n, n);
    Move{}(src, work);
    const int finished = outOfLine(factoriseInPlace<Order6FirstStep>, work, rowIndex);
    const int written = finished == n || Leaves == Leftover::finishedRows ? finished : 0;
    forEach(written, [&](int i) {
      const int row = rowIndex.load(0, i);
      forEach(n, [&](int j) { moveElement(work, dst, row, j); });
    });
    return finished;
  }
};

template <Leftover Leaves, Unit Order6FirstStep>
using Decomposition = ByOrder<Decompose<Leaves, Order6FirstStep>>;

}  // namespace vokm::solvers
