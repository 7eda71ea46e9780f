// The Frobenius norm: three ways to sum the squares of a matrix, and three ways to test that sum.
#pragma once

#include "core/gate.h"
#include "core/objects.h"
#include "core/runs.h"
#include "core/summation.h"

namespace vokm::reductions {

/// Row by row, one square at a time.
template <class Work>
struct OneByOne {
  static Work sumOfSquares(const Matrix auto& m) {
    Work sum{};
    forEach(m.rows, m.cols, [&](int r, int c) {
      const Work x(m.load(r, c));
      sum = sum + x * x;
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

/// The untested norms of an array of `float` matrices, `OneByOne`. Each addition waits for the one
/// before it, so `Packs` packs of four matrices go side by side, and then single packs.
template <int Packs>
struct FloatsAbreast {
  VokResult operator()(int count, Placed auto src, Placed auto dst) const {
    const auto packs = [&](int k, auto width) {
      constexpr int n = decltype(width)::value;
      const auto sums =
          OneByOne<PacksOf<float, n>>::sumOfSquares(abreastInRowBlocks<float, n>(src, k));
      abreast<float, n>(dst, k).store(0, 0, sqrt(sums));
      return width * lanes<float>;
    };
    const auto tryAbreast = [&](int k) {
      if (count - k >= Packs * lanes<float>) return packs(k, fixed<Packs>);
      return count - k >= lanes<float> ? packs(k, fixed<1>) : 0;
    };
    const FrobeniusNormOf<OneByOne<float>, ZeroTest::none> norm;
    return forEachAbreastBy(count, tryAbreast, [&](int k) { return norm(src[k], dst[k]); });
  }
};

/// The untested norms of an array of `double` matrices, `OneByOne<X87>`. Where the gate is open,
/// `Packs` packs of two matrices go side by side in `double`, with the bits of the x87 unit, in
/// checks of `Steps` such steps, or of `ApartSteps` where the norms lie apart from the matrices.
template <int Packs, int Steps, int ApartSteps>
struct DoublesAbreast {
  VokResult operator()(int count, Placed auto src, Placed auto dst) const {
    const auto packed = [&](int k) {
      return sqrt(OneByOne<PacksOf<double, Packs>>::sumOfSquares(
          abreastInRowBlocks<double, Packs>(src, k)));
    };
    const auto store = [&](int k, const auto& roots) {
      abreast<double, Packs>(dst, k).store(0, 0, roots);
    };
    const FrobeniusNormOf<OneByOne<X87>, ZeroTest::none> norm;
    const auto one = [&](int k) { return norm(src[k], dst[k]); };
    constexpr auto group = fixed<Packs * lanes<double>>;
    if (liesApart(src, dst, count)) {
      return forEachGatedApart(group, fixed<ApartSteps>, count, packed, store, one);
    }
    return forEachGated(group, fixed<Steps>, count, packed, store, one);
  }
};

}  // namespace vokm::reductions
