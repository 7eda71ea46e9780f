// Dot products and Euclidean norms, and the orders of summation that only they have. A result is
// stored once, after its vectors have been read, so it may replace one of their elements.
#pragma once

#include "core/elementwise.h"
#include "core/groups.h"
#include "core/objects.h"
#include "core/runs.h"
#include "core/summation.h"
#include "core/target.h"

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

/// Two dot products at once, one to each lane: within each object the products are formed two at a
/// time, as `AscendingWidened` forms them, and are then regrouped term by term, so that each lane
/// adds exactly what its object alone would, in the same order.
template <int N>
DoublePack ascendingWidenedPair(Fixed<N> n, const Placed auto& a, const Placed auto& b, int k) {
  const auto a0 = a[k], b0 = b[k], a1 = a[k + 1], b1 = b[k + 1];
  const auto first = packedTermsOf<double>(a0, b0), second = packedTermsOf<double>(a1, b1);
  Local<DoublePack, 1, N> terms;
  forEachPack<double>(n, [&]<int Width>(int j, Fixed<Width> width) {
    const auto t0 = first(j, width), t1 = second(j, width);
    if constexpr (Width == 2) {
      terms.store(0, j, DoublePack(_mm_unpacklo_pd(t0, t1)));
      terms.store(0, j + 1, DoublePack(_mm_unpackhi_pd(t0, t1)));
    } else {
      terms.store(0, j, DoublePack{t0, t1});
    }
  });
  return sumFromFirst(n, [&](int j) { return terms.load(0, j); });
}

/// Four dot products at once, of objects k to k + 3 of arrays without gaps, as a float pack: the
/// 4N elements of those objects are read and multiplied two at a time as one run, and each product
/// is then taken to its object's lane. Objects k and k + 2 share one pack of sums, k + 1 and k + 3
/// the other: a term of k + 2 lies 2N elements after the same term of k, so in the same lane of a
/// pair N pairs on. Each lane adds exactly what its object alone would, in the same order, and the
/// sums are rounded to float as each would be.
template <int N>
FloatPack ascendingWidenedFour(Fixed<N> n, const Placed auto& a, const Placed auto& b, int k) {
  const auto run = [&](const Placed auto& v) { return partOfRun(v, ptrdiff_t{k} * N, 4 * N); };
  const auto runOfA = run(a), runOfB = run(b);
  const auto products = packedTermsOf<double>(runOfA, runOfB);
  std::array<DoublePack, 2 * N> pairs;
  forEach(fixed<2 * N>, [&](int i) { pairs[i] = products(2 * i, fixed<2>); });
  const auto sums = [&](int o) {
    return sumFromFirst(n, [&](int j) {
      const int i = (o * N + j) / 2;
      return DoublePack((o * N + j) % 2 == 0 ? _mm_unpacklo_pd(pairs[i], pairs[i + N])
                                             : _mm_unpackhi_pd(pairs[i], pairs[i + N]));
    });
  };
  return FloatPack(_mm_unpacklo_ps(_mm_cvtpd_ps(sums(0)), _mm_cvtpd_ps(sums(1))));
}

/// A sum that can also form the dot products of objects k and k + 1 at once, one to each lane,
/// with the bits that each would have alone.
template <class Sum, class A, class B>
concept SumsPairs = Unrolled<A> && requires(const A& a, const B& b) {
  { Sum::pair(a.cols, a, b, 0) } -> std::same_as<DoublePack>;
};

/// A sum that can also form the dot products of objects k to k + 3 of arrays without gaps at once,
/// with the bits that each would have alone.
template <class Sum, class A, class B>
concept SumsFours = SeenAsGapless<A> && SeenAsGapless<B> && requires(const A& a, const B& b) {
  { Sum::four(a.cols, a, b, 0) } -> std::same_as<FloatPack>;
};

/// The walk of dot products that forms those of objects k and k + 1 at once, one to each lane, and
/// stores their results together; an object without a partner is taken alone. A sum that
/// `SumsFours` takes four objects at a time first.
template <class Sum>
struct InPairs {
  template <Placed A, Placed B>
  VokResult operator()(Size auto count, A a, B b, Placed auto dst) const {
    const auto results = dst.with(dst.place, fixed<1>, count);
    constexpr bool fours = SumsFours<Sum, A, B>;
    const auto packed = [&]<int N>(int k, Fixed<N>) {
      if constexpr (N == 4) {
        return Sum::four(a.cols, a, b, k);
      } else {
        return Sum::pair(a.cols, a, b, k);
      }
    };
    const auto store = [&](int k, auto pack) {
      storePack(results, 0, k, lanes<LaneOf<decltype(pack)>>, pack);
    };
    const auto one = [&](int k) { DotProductOf<Sum>{}(a[k], b[k], dst[k]); };
    return forEachGroup<{.group = fours ? 4 : 2, .proof = Proof::exact, .then = fours ? 2 : 0}>(
        count, packed, store, one);
  }
};

/// The walk of dot products. A sum that `SumsPairs`, on contiguous vectors of 3 to 6 elements,
/// takes two objects at a time (`InPairs`). Any other sum of 3 to 6 terms takes two objects to a
/// step, one after the other, each object still read, summed and stored before the next; it sees
/// its operands as gapless where they are, so that the loop needs fewer instructions and registers.
/// Pairs are seen so where the target says (`target::seesDotProductPairsGapless`), and wherever the
/// sum can take four objects at a time on gapless arrays (`SumsFours`); where the strides stay in
/// registers, the gapless loop of pairs is slower for 64f at order 3.
template <class Sum>
struct EachDotProduct {
  template <Placed A, Placed B, Placed Dst>
  VokResult operator()(Size auto count, A a, B b, Dst dst) const {
    if constexpr (SumsPairs<Sum, A, B> && A::hasContiguousRows && B::hasContiguousRows &&
                  Dst::hasContiguousRows) {
      using GaplessA = decltype(asGapless(a));
      using GaplessB = decltype(asGapless(b));
      if constexpr (target::seesDotProductPairsGapless || SumsFours<Sum, GaplessA, GaplessB>) {
        return GaplessWherePossible<InPairs<Sum>>{}(count, a, b, dst);
      } else {
        return InPairs<Sum>{}(count, a, b, dst);
      }
    } else if constexpr (Unrolled<A>) {
      return GaplessWherePossible<PerObject<DotProductOf<Sum>, 2>>{}(count, a, b, dst);
    } else {
      return PerObject<DotProductOf<Sum>>{}(count, a, b, dst);
    }
  }
};

/// The walk of dot products summed by `Sum`, or by the sum on the x87 unit that it stands in for
/// where the thread's controls would not give it the same bits.
template <class Sum>
using DotProducts = WithSumForControls<EachDotProduct, Sum>;

/// dst[k] = sqrt(src[k] . src[k]), the root being taken in the arithmetic of the sum. Nothing is
/// scaled. A root costs more than a short SSE sum, so those are taken a pack at a time, and those
/// that fill no pack one at a time.
template <class Sum>
struct L2NormsOf {
  template <Placed Src>
  VokResult operator()(Size auto count, Src src, Placed auto dst) const {
    using T = ElementOf<Src>;
    const auto norms = dst.with(dst.place, fixed<1>, count);
    const auto squares = [&](int k) { return Sum::of(src.cols, src[k], src[k]); };
    if constexpr (Unrolled<Src> && Real<decltype(squares(0))>) {
      const auto roots = [&](int k, auto n) {
        return sqrt(gather<T>(n, [&](int i) { return squares(k + i); }));
      };
      const auto store = [&](int k, Pack<T> pack) { storePack(norms, 0, k, lanes<T>, pack); };
      const auto one = [&](int k) { storePack(norms, 0, k, fixed<1>, roots(k, fixed<1>)); };
      return forEachGroup<{.group = lanes<T>, .proof = Proof::exact}>(count, roots, store, one);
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
  template <int N>
  static DoublePack pair(Fixed<N> n, const Placed auto& a, const Placed auto& b, int k) {
    return ascendingWidenedPair(n, a, b, k);
  }
  /// Only odd orders: at even ones each object fills whole pairs of its own, and four at a time
  /// measured slower.
  template <int N>
  requires(N % 2 == 1) static FloatPack
      four(Fixed<N> n, const Placed auto& a, const Placed auto& b, int k) {
    return ascendingWidenedFour(n, a, b, k);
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
  /// The sums of the even and of the odd terms that have partners.
  template <int N>
  static DoublePack halves(const Placed auto& a, const Placed auto& b) {
    const auto terms = packedTermsOf<double>(a, b);
    const auto pairFromLast = [&](int i) { return terms(2 * (N / 2 - 1 - i), fixed<2>); };
    return sumFromFirst(fixed<N / 2>, pairFromLast);
  }
  template <int N>
  static double of(Fixed<N>, const Placed auto& a, const Placed auto& b) {
    const DoublePack sums = halves<N>(a, b);
    const double sum = sums[0] + sums[1];
    return N % 2 == 0 ? sum : sum + packedTermsOf<double>(a, b)(N - 1, fixed<1>);
  }
  /// Objects k and k + 1: their halves are regrouped lane by lane, and so is an unpaired last term.
  /// Formed only where the target pairs double dot products.
  template <int N>
  requires(target::pairsDoubleDotProducts) static DoublePack
      pair(Fixed<N>, const Placed auto& a, const Placed auto& b, int k) {
    const auto a0 = a[k], b0 = b[k], a1 = a[k + 1], b1 = b[k + 1];
    const DoublePack first = halves<N>(a0, b0), second = halves<N>(a1, b1);
    const DoublePack sums =
        DoublePack(_mm_unpacklo_pd(first, second)) + DoublePack(_mm_unpackhi_pd(first, second));
    if constexpr (N % 2 == 0) {
      return sums;
    } else {
      const auto last = [&](const Placed auto& v, int i) {
        return double(v[k + i].load(0, N - 1));
      };
      return sums + gather<double>(fixed<2>, [&](int i) { return last(a, i); }) *
                        gather<double>(fixed<2>, [&](int i) { return last(b, i); });
    }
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

/// From +0.0 in the aligned span of b, so the bits of a long sum depend on the address of b.
template <Real T>
struct Spanned {
  static T of(int n, const Placed auto& a, const Placed auto& b) {
    return addInSpan(T{0}, alignedSpan<T>(b.address(0, 0), n), n, packedTermsOf<T>(a, b));
  }
};

}  // namespace vokm::vector
