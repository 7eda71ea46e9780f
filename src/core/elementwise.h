// The map behind every operation that works element by element:
//
//   dst(r, c) = formula(sources(r, c)...)
//
// A *formula* (core/formulas.h) is a function object that suits scalars and packs alike. A *path*
// applies one to all the objects of a call with `map(count, formula, dst, sources...)`, and decides
// which unit rounds each element. Every path takes the objects in ascending order and reads the
// sources of an element before it stores that element, so `dst` may lie on a source position for
// position.
#pragma once

#include <climits>
#include <tuple>

#include "core/formulas.h"
#include "core/gapless.h"
#include "core/objects.h"
#include "core/packs.h"
#include "core/runs.h"
#include "core/target.h"

namespace vokm {

/// The formula in the arithmetic of Work, rounded to T at the end.
template <Real T, class Work>
auto evaluatedIn(auto formula) {
  return [=](auto... elements) { return narrow<T>(formula(Work(elements)...)); };
}

/// Row by row, each element stored before the next is read.
template <class Work, Placed Dst>
VokResult mapElements(Size auto count, auto formula, Dst dst, const Operand auto&... sources) {
  const auto element = evaluatedIn<ElementOf<Dst>, Work>(formula);
  const auto object = [=](Placed auto out, const Operand auto&... in) {
    forEach(out.rows, out.cols, [&](int r, int c) { out.store(r, c, element(in.load(r, c)...)); });
  };
  return forEachObject(count, object, dst, sources...);
}

/// A gapless operand as one run of elements, all objects taken together, cut into an array of
/// pieces of `Length` elements from element 0 on.
template <int Length, Operand V>
auto asPieces(const V& v) {
  if constexpr (Placed<V>) {
    return V::with(Gapless<sizeof(ElementOf<V>), true>{v.place.pointer}, fixed<1>, fixed<Length>);
  } else {
    return v;
  }
}

/// Elements `first` to `first` + `length` - 1 of that run, as one row.
template <Operand V>
auto partOfRun(const V& v, ptrdiff_t first, int length) {
  if constexpr (Placed<V>) {
    const Gapless<sizeof(ElementOf<V>), false> place{v.place.pointer +
                                                     first * sizeof(ElementOf<V>)};
    return V::with(place, fixed<1>, length);
  } else {
    return v;
  }
}

/// Row by row, in packs of Lane, in bands of as many rows as a pack has lanes, and then a pair and
/// a single row, as `forEachPack` cuts them. A band reads each pair or pack of columns of all its
/// rows at once (`loadBand`), so that a transposed source is read along its stored rows; its last
/// single column is read as it is stored. Only then are the rows of the band stored, in ascending
/// order and each from its first element to its last, as `mapPacks` stores them; the elements of
/// a band that a source gives are those of its positions, so `dst` may still lie on a source
/// position for position. Arrays without gaps are seen as such.
template <Real Lane, Unrolled Dst>
VokResult mapBands(Size auto count, auto formula, Dst dst, const Operand auto&... sources) {
  const auto object = [=](Placed auto out, const Operand auto&... in) {
    forEachPack<Lane>(out.rows, [&]<int Band>(int r, Fixed<Band> band) {
      Local<Pack<Lane>, Band, decltype(out.cols)::value> held;  // at the first column of each pack
      forEachPack<Lane>(out.cols, [&]<int Width>(int c, Fixed<Width> width) {
        if constexpr (Width > 1) {
          const std::tuple rows{loadBand<Lane>(in, r, band, c, width)...};
          forEach(band, [&](int b) {
            held.elements[b][c] =
                std::apply([&](const auto&... row) { return formula(row[b]...); }, rows);
          });
        }
      });
      forEach(band, [&](int b) {
        forEachPack<Lane>(out.cols, [&]<int Width>(int c, Fixed<Width> width) {
          if constexpr (Width > 1) {
            storePack(out, r + b, c, width, held.elements[b][c]);
          } else {
            storePack(out, r + b, c, width, formula(loadPack<Lane>(in, r + b, c, width)...));
          }
        });
      });
    });
  };
  const auto walk = [=](Size auto n, const Placed auto& out, const Operand auto&... in) {
    return forEachObject(n, object, out, in...);
  };
  return gaplessWherePossible(walk, count, dst, sources...);
}

/// Whether an array call of one object of V takes the path of that object alone, as the form for
/// one object does: without reading the controls (on the x87 unit, in rows unrolled), and not cut
/// into pieces of a run unless the target runs its rows, which leave a part pack, as one
/// (`rowsLeaveAPartPack`). So it goes where the object has a fixed shape of at most 16 elements;
/// for a longer one, the packs of a run, or those that the controls allow, measured faster. Where
/// `withOrder` fixes the count at 1 (`fixesACountOfOne`), the tests of the count fold away; the
/// run-time test serves the calls whose count it leaves an `int`, of arrays whose elements are not
/// adjacent.
template <class V>
inline constexpr bool goesAlone = [] {
  if constexpr (Unrolled<V>) {
    return elementsOf<V> <= 16;
  } else {
    return false;
  }
}();

/// Whether one object of V that `goesAlone` goes as one run of its elements in Lane packs all the
/// same, its rows more than one and each leaving a part of a pack; so only where the target so
/// chooses (`runsObjectsWhoseRowsLeaveAPartPack`).
template <Real Lane, class V>
inline constexpr bool rowsLeaveAPartPack = [] {
  if constexpr (Unrolled<V>) {
    return target::runsObjectsWhoseRowsLeaveAPartPack && decltype(V::rows)::value > 1 &&
           decltype(V::cols)::value % lanes<Lane> != 0;
  } else {
    return false;
  }
}();

/// Row by row, in packs of Lane. Where no operand has a gap, the objects go as one run in equal
/// pieces and a shorter last one, which forms the same sums with fewer and fuller packs; but for a
/// call of one object that `goesAlone`, unless `rowsLeaveAPartPack`.
template <Real Lane, Placed Dst, Operand... Sources>
VokResult mapPacks(Size auto count, auto formula, Dst dst, const Sources&... sources) {
  if constexpr (Unrolled<Dst> && (ReadsAcross<Lane, Sources> || ...)) {
    return mapBands<Lane>(count, formula, dst, sources...);
  } else if constexpr (MayBeGapless<Dst> && (MayBeGapless<Sources> && ...)) {
    constexpr int piece = 8 * lanes<Lane>;
    const ptrdiff_t n = count * ptrdiff_t{dst.rows} * dst.cols, pieces = n / piece;
    if ((count > 1 || !goesAlone<Dst> || rowsLeaveAPartPack<Lane, Dst>)&&isGapless(dst) &&
        (isGapless(sources) && ...) && pieces <= INT_MAX) {
      mapPacks<Lane>(int(pieces), formula, asPieces<piece>(dst), asPieces<piece>(sources)...);
      const ptrdiff_t done = pieces * piece;
      return mapPacks<Lane>(fixed<1>, formula, partOfRun(dst, done, n - done),
                            partOfRun(sources, done, n - done)...);
    }
  }
  const auto object = [=](Placed auto out, const Operand auto&... in) {
    forEach(out.rows, [&](int r) {
      forEachPack<Lane>(out.cols, [&](int c, auto width) {
        storePack(out, r, c, width, formula(loadPack<Lane>(in, r, c, width)...));
      });
    });
  };
  return forEachObject(count, object, dst, sources...);
}

/// The path on which SSE rounds every operation to the element type.
struct OnSse {
  template <Real T>
  using Work = T;

  template <Placed Dst>
  static VokResult map(Size auto count, auto formula, Dst dst, const Operand auto&... sources) {
    if constexpr (Dst::hasContiguousRows) {
      return mapPacks<ElementOf<Dst>>(count, formula, dst, sources...);
    } else {
      return mapElements<ElementOf<Dst>>(count, formula, dst, sources...);
    }
  }
};

/// The path with the bits of the x87 unit, rounded to the element type at the store. A contiguous
/// array goes in packs instead whenever `sseMatchesX87` promises the same bits, but for a call of
/// one object that `goesAlone` with no source read across, which asks nothing.
struct OnX87 {
  template <Real T>
  using Work = X87;

  template <class Formula, Placed Dst, Operand... Sources>
  static VokResult map(Size auto count, Formula formula, Dst dst, const Sources&... sources) {
    constexpr bool isOneSum = std::derived_from<Formula, OneSum>;
    constexpr bool packsCanMatch =
        (isOneSum || std::same_as<ElementOf<Dst>, float>)&&(Real<ElementOf<Sources>> && ...);
    if constexpr (Dst::isArray && Dst::hasContiguousRows && packsCanMatch) {
      using Lane = std::conditional_t<isOneSum, ElementOf<Dst>, double>;
      // A source read across goes faster in bands of packs, transposed in registers. The count is
      // tested as `!= 1`: told that it exceeds 1, the compiler lays out the packs' loop slower.
      constexpr bool asks = !goesAlone<Dst> || (ReadsAcross<Lane, Sources> || ...);
      if ((asks || count != 1) && sseMatchesX87()) {
        return mapPacks<Lane>(count, formula, dst, sources...);
      }
      // Unrolling each row, and not the whole matrix, keeps this second copy small.
      const auto loopedRows = Dst::with(dst.place, int{dst.rows}, dst.cols);
      return mapElements<X87>(count, formula, loopedRows, sources...);
    } else {
      return mapElements<X87>(count, formula, dst, sources...);
    }
  }
};

/// `OnSse` or `OnX87`: a path that keeps to one kind of arithmetic.
template <class Path>
concept UniformPath = requires {
  typename Path::template Work<float>;
};

/// The arithmetic in which a unit computes the elements of V.
template <UniformPath U, Operand V>
using WorkOf = typename U::template Work<ElementOf<V>>;

/// The path of contiguous vectors whose aligned spans go in SSE packs, and the other elements one
/// at a time on the unit `Rest`. A `dst` that overlaps a source in any way has an empty span.
template <UniformPath Rest>
struct InSpans {
  template <Placed Dst>
  static VokResult map(Size auto count, auto formula, Dst dst, const Operand auto&... sources) {
    const auto element = evaluatedIn<ElementOf<Dst>, WorkOf<Rest, Dst>>(formula);
    const auto object = [=](Placed auto out, const Operand auto&... in) {
      mapRun(out, element, formula, in...);
    };
    return forEachObject(count, object, dst, sources...);
  }
};

/// The path that forms a whole object before it stores any of it, so that `dst` may lie on that
/// object's sources in any arrangement.
template <UniformPath U>
struct StoringLast {
  template <Unrolled Dst>
  static VokResult map(Size auto count, auto formula, Dst dst, const Operand auto&... sources) {
    const auto element = evaluatedIn<ElementOf<Dst>, WorkOf<U, Dst>>(formula);
    const auto object = [=](Placed auto out, const Operand auto&... in) {
      assign(out,
             tabulate(out.rows, out.cols, [&](int r, int c) { return element(in.load(r, c)...); }));
    };
    return forEachObject(count, object, dst, sources...);
  }
};

/// The kernel that takes the path `Small`, unrolled, at the orders 3 to 6, and `Other` at every
/// other size. At 3 to 6 a single source beside an array is read once, before the first object; at
/// other sizes it is read again for each. A call whose count is fixed at 1 reads it where it lies,
/// as the form for one object does: held, its copy cost as much as the rest of the call.
template <class Formula, class Small, class Other>
struct MapByOrder {
  /// One object of it runs in the entry point up to `target::runsOneMapInTheEntryUpToElements`.
  static constexpr bool mapsElements = true;

  /// The operands are the formula's, and then `dst`.
  static VokResult run(Size auto count, Operand auto... operands) {
    return rotateAndRun<sizeof...(operands) - 1>(count, operands...);
  }

  template <Placed Dst>
  VokResult operator()(Size auto count, Dst dst, Operand auto... sources) const {
    if constexpr (!Unrolled<Dst>) {
      return Other::map(count, Formula{}, dst, sources...);
    } else if constexpr (Dst::isArray && !FixedSize<decltype(count)>) {
      return Small::map(count, Formula{}, dst, holdIfSingle(sources)...);
    } else {
      return Small::map(count, Formula{}, dst, sources...);
    }
  }

 private:
  /// Moves that many sources from the front to the back, which brings `dst` to the front.
  template <int Sources>
  static VokResult rotateAndRun(Size auto count, Operand auto first, Operand auto... rest) {
    if constexpr (Sources > 0) {
      return rotateAndRun<Sources - 1>(count, rest..., first);
    } else {
      return withOrder(MapByOrder{}, count, first, rest...);
    }
  }
};

}  // namespace vokm
