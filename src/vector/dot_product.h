// Dot products and Euclidean norms, and the orders of summation that only they have. A result is
// stored once, after its vectors have been read, so it may replace one of their elements.
#pragma once

#include "core/objects.h"
#include "core/runs.h"
#include "core/summation.h"

namespace vokm::vector {

/// The function that gives `width` terms from j on, as a pack.
template <Real T>
auto packedTermsOf(const Placed auto& a, const Placed auto& b) {
  return
      [&](int j, auto width) { return loadPack<T>(a, 0, j, width) * loadPack<T>(b, 0, j, width); };
}

/// dst = a . b.
template <class Sum>
struct DotProductOf {
  void operator()(Placed auto a, Placed auto b, Placed auto dst) const {
    dst.store(0, 0, narrow<ElementOf<decltype(dst)>>(Sum::of(a.cols, a, b)));
  }
};

template <class Sum>
using EachDotProduct = PerObject<DotProductOf<Sum>>;

/// The walk of dot products summed by `Sum`, or by the sum on the x87 unit that it stands in for
/// where the thread's controls would not give it the same bits.
template <class Sum>
using DotProducts = WithSumForControls<EachDotProduct, Sum>;

/// dst[k] = sqrt(src[k] . src[k]), the root being taken in the arithmetic of the sum. Nothing is
/// scaled. A root costs more than a short SSE sum, so those are taken a pack at a time.
template <class Sum>
struct L2NormsOf {
  template <Placed Src>
  VokResult operator()(Size auto count, Src src, Placed auto dst) const {
    using T = ElementOf<Src>;
    const auto norms = dst.with(dst.place, fixed<1>, count);
    const auto squares = [&](int k) { return Sum::of(src.cols, src[k], src[k]); };
    if constexpr (Unrolled<Src> && Real<decltype(squares(0))>) {
      forEachPack<T>(count, [&](int k, auto width) {
        const auto sums = gather<T>(width, [&](int i) { return squares(k + i); });
        storePack(norms, 0, k, width, sqrt(sums));
      });
    } else {
      forEach(count, [&](int k) { norms.store(0, k, narrow<T>(sqrt(squares(k)))); });
    }
    return vokOk;
  }
};

/// `AscendingInDouble`, with the products formed two at a time.
struct AscendingWidened : AscendingInDouble {
  template <int N>
  static double of(Fixed<N> n, const Placed auto& a, const Placed auto& b) {
    const auto terms = packedTermsOf<double>(a, b);
    Local<double, 1, N> products;
    forEachPack<double>(
        n, [&](int j, auto width) { storePack(products, 0, j, width, terms(j, width)); });
    return Ascending<double>::of(n, products);
  }
};

/// `Rotated` with one more term, +0.0. That shows only in the sign of a zero sum, wherever it
/// enters; a sum that underflows when stored keeps its own sign.
template <class Work>
struct RotatedFromZero {
  static Work of(FixedSize auto n, const Placed auto& a, const Placed auto& b) {
    return Work{} + Rotated<Work>::of(n, a, b);
  }
};

/// In SSE2, (t0 + (t2 + t4)) + (t1 + (t3 + t5)). A last term without a partner is added at the end.
struct PairsFromLast {
  template <int N>
  static double of(Fixed<N>, const Placed auto& a, const Placed auto& b) {
    const auto terms = packedTermsOf<double>(a, b);
    const auto pairFromLast = [&](int i) { return terms(2 * (N / 2 - 1 - i), fixed<2>); };
    const DoublePack sums = sumFromFirst(fixed<N / 2>, pairFromLast);
    const double sum = sums[0] + sums[1];
    return N % 2 == 0 ? sum : sum + terms(N - 1, fixed<1>);
  }
};

/// In SSE2, (t0 + t2 + t4) + (t1 + t3 + t5), as far as there are terms.
struct EvenPlusOdd {
  template <int N>
  static double of(Fixed<N>, const Placed auto& a, const Placed auto& b) {
    const auto terms = packedTermsOf<double>(a, b);
    const auto pair = [&](int i) { return terms(2 * i, fixed<2>); };
    const DoublePack sums = sumFromFirst(fixed<N / 2>, pair);
    const double even = N % 2 == 0 ? sums[0] : sums[0] + terms(N - 1, fixed<1>);
    return even + sums[1];
  }
};

/// From +0.0 in the aligned blocks of b, so the bits of a long sum depend on the address of b.
template <Real T>
struct Blocked {
  static T of(int n, const Placed auto& a, const Placed auto& b) {
    return addInBlocks(T{0}, alignedBlocks<T>(b.address(0, 0), n), n, packedTermsOf<T>(a, b));
  }
};

}  // namespace vokm::vector
