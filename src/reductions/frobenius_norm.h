// The Frobenius norm: three ways to sum the squares of a matrix, and three ways to test that sum.
#pragma once

#include <type_traits>

#include "core/apart.h"
#include "core/gapless.h"
#include "core/groups.h"
#include "core/objects.h"
#include "core/runs.h"
#include "core/summation.h"
#include "core/words.h"

namespace vokm::reductions {

/// Row by row, one square at a time. The sum is pinned after each term: an unrolled matrix then
/// holds one sum in the registers and reads each element as its term comes, where the compiler
/// otherwise loaded the elements first and spilled them, on the x87 unit as 80-bit squares.
template <class Work>
struct OneByOne {
  static Work sumOfSquares(const Matrix auto& m) {
    Work sum{};
    forEach(m.rows, m.cols, [&](int r, int c) {
      const Work x(m.load(r, c));
      sum = pinned(sum + x * x);
    });
    return sum;
  }
};

/// For element pointers, in the order of their table: `Pairwise` over all the squares.
template <class Work>
struct TwoByTwo {
  static Work sumOfSquares(const Placed auto& m) {
    const int n = m.rows * m.cols;
    const auto table = m.with(m.place, fixed<1>, n);
    return Pairwise<Work>::of(n, table, table);
  }
};

/// Each run of adjacent elements in its aligned span, so the bits depend on the addresses. The
/// whole matrix is one run, read as a long first row, if each row begins where the last one ends;
/// otherwise each row is a run.
template <Real T>
struct InRuns {
  static T sumOfSquares(const Placed auto& m) {
    const bool isOneRun = m.place.rowStride / int{sizeof(T)} == m.cols;
    const int runs = isOneRun ? 1 : m.rows, length = isOneRun ? m.rows * m.cols : m.cols;
    T sum = 0;
    forEach(runs, [&](int r) {
      const auto squares = [&](int j, auto width) {
        const auto x = loadPack<T>(m, r, j, width);
        return x * x;
      };
      sum = addInSpan(sum, alignedSpan<T>(m.address(r, 0), length), length, squares);
    });
    return sum;
  }
};

/// Which sums of squares count as zero.
enum class ZeroTest {
  none,
  below,    ///< those below epsilon
  atLeast,  ///< those that are not at least epsilon, which includes NaN
};

/// dst = the root of the sum of squares, taken in the arithmetic of the sum; or +0 and a warning.
/// Nothing is scaled.
template <class Squares, ZeroTest Test>
struct FrobeniusNormOf {
  VokResult operator()(Placed auto m, Placed auto dst) const {
    using T = ElementOf<decltype(m)>;
    const auto sum = Squares::sumOfSquares(m);
    const decltype(sum) threshold(epsilon<T>);
    const bool isZero = (Test == ZeroTest::below && sum < threshold) ||
                        (Test == ZeroTest::atLeast && !(sum >= threshold));
    dst.store(0, 0, isZero ? T{0} : narrow<T>(sqrt(sum)));
    return isZero ? vokWarnZeroNorm : vokOk;
  }
};

/// Object `first` + i of an array, as at(i). Where the objects lie by strides, or without gaps,
/// this holds the address of object `first` alone, out of the optimizer's sight: it would
/// otherwise keep an address for each object of a loop step, which spills them from the registers
/// in both builds, where from the one every object lies at a multiple of the stride, or at a
/// fixed offset.
template <Placed V>
auto fromObject(const V& array, int first) {
  struct From {
    V array;
    int first;
    auto at(int i) const { return array[first + i]; }
  };
  if constexpr (apart::hasStrides<std::remove_cvref_t<decltype(array.place)>>) {
    auto place = array.place;
    place.pointer = array[first].place.pointer;
    asm("" : "+r"(place.pointer));
    return From{V::with(place, array.rows, array.cols), 0};
  } else {
    return From{array, first};
  }
}

/// The sums of squares of objects first, first + 1, ... of an array, side by side in `Packs` packs
/// of Lane, in the order of `OneByOne`: each object is read as `runs` runs of `length` adjacent
/// elements, each in ascending order (`inRunsOfObjects`). Where rows are contiguous, the elements
/// of each object of a pack are read two at a time and transposed in registers
/// (`loadPairsTransposed`, `loadTransposed`), so that every element arrives unchanged; otherwise
/// each element is read alone. Pairs of floats measured faster than blocks of four, whose
/// transposes take two rounds of shuffles and more registers than the 32-bit build has.
template <Real Lane, int Packs, Placed V>
PacksOf<Lane, Packs> sumsOfSquaresAbreast(const V& src, int first, Size auto runs,
                                          Size auto length) {
  constexpr int width = lanes<Lane>;
  const auto array = fromObject(src, first);
  PacksOf<Lane, Packs> sum{};
  forEach(runs, [&](int r) {
    forEachPack<double>(length, [&]<int Width>(int e, Fixed<Width>) {  // pairs, then a single one
      forEach(fixed<Packs>, [&](int p) {
        const auto object = [&](int i) { return array.at(p * width + i); };
        const auto add = [&](Pack<Lane> x) { packOf(sum, p) = packOf(sum, p) + x * x; };
        if constexpr (V::hasContiguousRows) {
          const auto at = [&](int i) { return object(i).address(r, e); };
          const auto words = [&] {
            if constexpr (std::same_as<Lane, float> && Width == 2) {
              return loadPairsTransposed<FloatPack>(at);
            } else {
              return loadTransposed<sizeof(Lane), width, Width, Pack<Lane>>(at);
            }
          }();
          forEach(fixed<Width>, [&](int j) { add(words[j]); });
        } else {
          forEach(fixed<Width>, [&](int j) {
            add(gather<Lane>(lanes<Lane>, [&](int i) { return object(i).load(r, e + j); }));
          });
        }
      });
    });
  });
  return sum;
}

/// Runs walk(runs, length) with the runs in which `sumsOfSquaresAbreast` reads each object of src:
/// one long run where its rows are contiguous and follow one another, otherwise a run to each row.
/// The long run is looped over: unrolled, it measured slower in the 32-bit build.
VokResult inRunsOfObjects(const Placed auto& src, auto walk) {
  using V = std::remove_cvref_t<decltype(src)>;
  if constexpr (V::hasContiguousRows) {
    const int rows = src.rows, cols = src.cols;
    if constexpr (SeenAsGapless<V>) {
      return walk(fixed<1>, rows * cols);
    } else if (rows == 1 || src.place.rowStride == cols * int{sizeof(ElementOf<V>)}) {
      return walk(fixed<1>, rows * cols);
    }
  }
  return walk(src.rows, src.cols);
}

/// How the untested norms of an array of `float` matrices take packs of them side by side.
struct NormsPlan {
  int fewPacks;   ///< packs to a step for matrices of fewer than 25 elements or 5 columns
  int manyPacks;  ///< packs to a step for the larger ones
};

/// How the untested norms of an array of `double` matrices go side by side behind the gate:
/// `few` and `many` are the walks whose results wait for their check, where the norms may lie on
/// the matrices, and `fewApart` and `manyApart` those where the norms lie apart from them. A group
/// is a number of whole packs, the same in both walks of one size.
struct GatedNormsPlan {
  GroupPlan few;        ///< for matrices of fewer than 25 elements or 5 columns
  GroupPlan many;       ///< for the larger ones
  GroupPlan fewApart;   ///< `few`, where the norms lie apart
  GroupPlan manyApart;  ///< `many`, where the norms lie apart
};

/// `few` for matrices of the shape of V with fewer than 25 elements in an unrolled shape, or with
/// fewer than 5 columns, and `many` otherwise. A matrix's additions wait for one another, and more
/// packs in flight pay only where it has many.
template <Placed V, class Choice>
constexpr Choice bySize(Choice few, Choice many) {
  if constexpr (FixedSize<decltype(V::rows)>) {
    return elementsOf<V> >= 25 ? many : few;
  } else {
    return decltype(V::cols)::value >= 5 ? many : few;
  }
}

/// The untested norms of an array of `float` matrices, `OneByOne`, `bySize` the plan's few or
/// many packs of four matrices side by side, and then single packs. Each group's square roots are
/// taken once the next group's sums are computed (`StoreTime::afterTheNext`): they then overlap its
/// additions, which each wait for the one before.
template <NormsPlan Plan>
struct FloatsAbreast {
  VokResult operator()(int count, Placed auto source, Placed auto destination) const {
    const FrobeniusNormOf<OneByOne<float>, ZeroTest::none> norm;
    // One matrix goes alone, as the form for one matrix does, past the tests of runs and groups,
    // on the views as passed: the copies below live in memory.
    if (count == 1) return norm(source[0], destination[0]);
    // The walk's lambdas take the addresses of these copies, not of the parameters, which the
    // compiler may then pass in registers. A strided view in memory is built by the entry point in
    // 4- and 8-byte stores and read back in 16-byte loads, which wait for them.
    const auto src = source;
    const auto dst = destination;
    constexpr int Packs = bySize<decltype(src)>(Plan.fewPacks, Plan.manyPacks);
    const auto one = [&](int k) { norm(src[k], dst[k]); };
    return inRunsOfObjects(src, [&](auto runs, auto length) {
      const auto sums = [&]<int N>(int k, Fixed<N>) {
        return sumsOfSquaresAbreast<float, N / lanes<float>>(src, k, runs, length);
      };
      const auto store = [&](int k, const auto& s) {
        abreast<float, int{sizeof(s) / sizeof(FloatPack)}>(dst, k).store(0, 0, sqrt(s));
      };
      // Single packs after the groups, where a group holds more than one.
      return forEachGroup<{.group = Packs * lanes<float>,
                           .proof = Proof::exact,
                           .stores = StoreTime::afterTheNext,
                           .then = (Packs > 1 ? lanes<float> : 0)}>(count, sums, store, one);
    });
  }
};

/// The untested norms of an array of `double` matrices, `OneByOne<X87>`. Where the gate is open,
/// packs of two matrices go side by side in `double`, with the bits of the x87 unit, in the groups
/// and checks of the plan's walk `bySize`. Where the norms lie apart from the matrices, the square
/// roots of a step are taken when it is stored, which `StoreTime::afterTheNext` puts once the next
/// step's sums are computed, so that they overlap its additions.
template <GatedNormsPlan Plan>
struct DoublesAbreast {
  VokResult operator()(int count, Placed auto source, Placed auto destination) const {
    const FrobeniusNormOf<OneByOne<X87>, ZeroTest::none> norm;
    // One matrix goes alone, as in `FloatsAbreast`.
    if (count == 1) return norm(source[0], destination[0]);
    const auto src = source;  // copies, as in `FloatsAbreast`
    const auto dst = destination;
    using V = decltype(src);
    static_assert(bySize<V>(Plan.few, Plan.many).group ==
                      bySize<V>(Plan.fewApart, Plan.manyApart).group &&
                  !bySize<V>(Plan.few, Plan.many).needsApart());
    constexpr int Packs = bySize<V>(Plan.few, Plan.many).group / lanes<double>;
    const auto one = [&](int k) { return norm(src[k], dst[k]); };
    const auto store = [&](int k, const auto& roots) {
      abreast<double, Packs>(dst, k).store(0, 0, roots);
    };
    return inRunsOfObjects(src, [&](auto runs, auto length) {
      const auto sums = [&](int k) {
        return sumsOfSquaresAbreast<double, Packs>(src, k, runs, length);
      };
      constexpr GroupPlan apart = bySize<V>(Plan.fewApart, Plan.manyApart);
      if (fillsACheck<apart>(count) && liesApart(src, dst, count)) {
        const auto storeRoots = [&](int k, const auto& s) { store(k, sqrt(s)); };
        return forEachGroup<apart>(count, sums, storeRoots, one);
      }
      const auto roots = [&](int k) { return sqrt(sums(k)); };
      return forEachGroup<bySize<V>(Plan.few, Plan.many)>(count, roots, store, one);
    });
  }
};

}  // namespace vokm::reductions
