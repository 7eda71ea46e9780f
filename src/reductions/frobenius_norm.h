// The Frobenius norm: three ways to sum the squares of a matrix, and three ways to test that sum.
#pragma once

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

/// Each run of adjacent elements in its aligned blocks, so the bits depend on the addresses. The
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
      sum = addInBlocks(sum, alignedBlocks<T>(m.address(r, 0), length), length, squares);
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
/// before it, so four matrices go side by side.
struct FourAbreast {
  VokResult operator()(int count, Placed auto src, Placed auto dst) const {
    const auto four = [&](int k) {
      const FloatPack sums = OneByOne<FloatPack>::sumOfSquares(abreast<float>(src, k));
      abreast<float>(dst, k).store(0, 0, sqrt(sums));
      return true;
    };
    const FrobeniusNormOf<OneByOne<float>, ZeroTest::none> norm;
    return forEachAbreast<float>(count, four, [&](int k) { return norm(src[k], dst[k]); });
  }
};

}  // namespace vokm::reductions
