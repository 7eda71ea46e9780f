// LUDecomp: where a matrix is eliminated, and what is left of one that proves singular.
#pragma once

#include <vokm.h>

#include "core/movement.h"
#include "core/orders.h"
#include "solvers/lu_abreast.h"
#include "solvers/lu_elimination.h"
#include "solvers/lu_factor.h"

namespace vokm::solvers {

/// What `dst` receives of a singular matrix of order 3 to 6.
enum class IfSingular { finishedRows, nothing };

/// Factorises `matrix` where it lies, and returns how many rows are finished.
template <Unit Order6FirstStep>
inline constexpr auto factoriseInPlace = [](Placed auto matrix, Placed auto rowIndex) {
  forEach(rowIndex.cols, [&](int i) { rowIndex.store(0, i, i); });
  const auto a = pivoted(matrix, rowIndex);
  return eliminate<Order6FirstStep>(a);
};

template <IfSingular Leaves, Unit Order6FirstStep>
struct Decomposition {
  static VokResult run(Size auto count, Placed auto... operands) {
    return withOrder([](auto... arguments) { return decomposeAll(arguments...); }, count,
                     operands...);
  }

 private:
  /// Stops at the first singular matrix, with nothing written for the later ones. Packs go first;
  /// from the first that declines, the matrices go one at a time.
  template <Placed Src>
  static VokResult decomposeAll(Size auto count, Src src, Placed auto rowIndex, Placed auto dst) {
    int k = 0;
    if constexpr (Unrolled<Src> && Src::isArray) {
      constexpr int width = lanes<ElementOf<Src>>;
      if (count >= width && sseMatchesX87()) {
        while (count - k >= width && tryDecomposeAbreast(k, src, rowIndex, dst)) k += width;
      }
    }
    for (; k < count; ++k) {
      if (decompose(src[k], rowIndex[k], dst[k]) < src.rows) return vokErrSingular;
    }
    return vokOk;
  }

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
    const int finished = flattenedOnce(factoriseInPlace<Order6FirstStep>, work, rowIndex);
    const int written = finished == n || Leaves == IfSingular::finishedRows ? finished : 0;
    forEach(written, [&](int i) {
      const int row = rowIndex.load(0, i);
      forEach(n, [&](int j) { moveElement(work, dst, row, j); });
    });
    return finished;
  }
};

}  // namespace vokm::solvers
