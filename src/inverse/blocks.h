// The inverse of order 5 or 6 from a leading 2 x 2 block A and its complement S = D - C A' B, where
// ' marks an inverse. With N = -A' B and L = -S' C A':
//
//     | A  B |'   | N L + A'   N S' |
//     | C  D |  = |    L        S'  |
#pragma once

#include "core/searches.h"
#include "core/summation.h"
#include "core/target.h"
#include "inverse/cofactors.h"
#include "inverse/column_pairs.h"
#include "inverse/element_order.h"
#include "inverse/elimination.h"

namespace vokm::inverse {

/// Terms ascend from the first product.
auto times(const Unrolled auto& a, const Unrolled auto& b) {
  return tabulate(a.rows, b.cols, [&](int i, int j) {
    return sumFromFirst(a.cols, [&](int k) { return a.load(i, k) * b.load(k, j); });
  });
}

/// -a b, each product subtracted in turn from +0.
auto negatedTimes(const Unrolled auto& a, const Unrolled auto& b) {
  return tabulate(a.rows, b.cols, [&](int i, int j) {
    ElementOf<decltype(a)> sum{};
    forEach(a.cols, [&](int k) { sum = sum - a.load(i, k) * b.load(k, j); });
    return sum;
  });
}

auto plus(const Unrolled auto& a, const Unrolled auto& b) {
  return tabulate(a.rows, a.cols, [&](int i, int j) { return a.load(i, j) + b.load(i, j); });
}

template <class Work, int Order>
class Partition {
 public:
  /// The leading block of p must be regular, and p must outlive the partition.
  explicit Partition(const Local<Work, Order, Order>& p)
      : p_(p),
        aInverse_(invertLeadingBlock()),
        n_(negatedTimes(aInverse_, block(0, 2, two, rest))),
        s_(plus(block(2, 2, rest, rest), times(block(2, 0, rest, two), n_))) {}
  /// The partition reads p again when it tests an inverse, so it takes no temporary.
  explicit Partition(Local<Work, Order, Order>&&) = delete;

  /// Whether a row of S has outgrown its source row so far that rounding would swamp the result.
  /// That happens when A is nearly singular, however regular the whole matrix is. On packs, lane by
  /// lane, as a `LaneMask`.
  auto grows() const {
    constexpr double growthLimit = 64;
    decltype(lanesAbove(p_.load(0, 0), p_.load(0, 0))) grown{};
    forEach(rest, [&](int i) {
      grown = grown | lanesAbove(largestInRow(s_, i), growthLimit * largestInRow(p_, 2 + i));
    });
    return grown;
  }

  /// Whether the leading block is well conditioned in itself: its largest element times the
  /// largest of its inverse at most 32. A block beyond that spoils the partition however regular
  /// the whole matrix is, and it shows before the complement is inverted. A NaN passes. On packs,
  /// lane by lane, as a `LaneMask`.
  auto hasRegularLead() const {
    constexpr int conditionLimit = 32;
    const Work condition =
        largestMagnitude(fixed<0>, fixed<4>, [&](int i) { return p_.load(i / 2, i % 2); }) *
        largestMagnitude(fixed<0>, fixed<4>, [&](int i) { return aInverse_.load(i / 2, i % 2); });
    return !lanesAbove(condition, number<Work>(conditionLimit));
  }

  /// Whether an inverse that this partition gave from a well-conditioned leading block is as
  /// accurate as elimination would make it. Where A is well conditioned, the rows of the identity
  /// that go wrong are those of the complement, so the test takes the residual of those rows: the
  /// exact C U + D L in the leading columns, and I - S S' in the others, S as computed. Its largest
  /// column must stay within 20 n u ||P||_1 ||X||_1, u the unit roundoff. Over random matrices and
  /// matrices of condition up to 1e4, every inverse whose whole residual exceeded 30 n u ||P||_1
  /// ||X||_1 had more than 29 of it in these rows, and at 20 about 0.7% of the accurate ones fail
  /// too. A NaN passes, so that it reaches the destination. On packs, lane by lane, as a
  /// `LaneMask`.
  ///
  /// The bound is first taken from lower bounds of the norms: the widest of the first two columns
  /// of X, and of P in 32-bit code (all columns of P in 64-bit code). Rounding is monotonic, so a
  /// residual within that bound is within the whole one, and only where some lane is not are the
  /// other columns taken: the decision is always that of the whole norms. The first bound passes
  /// about 99% of the accurate inverses of uniform random matrices, and 95% at condition 1e4.
  auto isAccurate(const Local<Work, Order, Order>& inverse) const {
    constexpr double residualLimit = 20, unitRoundoff = epsilon<double> / 2;
    Work residual{};
    const auto widest = [&](Work column) { residual = column > residual ? column : residual; };
    forEach(two, [&](int j) {
      widest(sumFromFirst(rest, [&](int i) {
        return abs(sumFromFirst(fixed<Order>,
                                [&](int k) { return p_.load(2 + i, k) * inverse.load(k, j); }));
      }));
    });
    forEach(rest, [&](int j) {
      widest(sumFromFirst(rest, [&](int i) {
        const Work product =
            sumFromFirst(rest, [&](int k) { return s_.load(i, k) * inverse.load(2 + k, 2 + j); });
        return abs(Work{} + (i == j ? 1.0 : 0.0) - product);
      }));
    });
    constexpr double scale = residualLimit * Order * unitRoundoff;
    constexpr int columnsOfPFirst = target::normsWholeLeadingBlockFirst ? Order : 2;
    constexpr auto columnsFirst = fixed<columnsOfPFirst>;
    const Work leadingP = widestColumn(p_, fixed<0>, columnsFirst, Work{});
    const Work leadingInverse = widestColumn(inverse, fixed<0>, two, Work{});
    const auto surely = lanesAtMost(residual, scale * leadingP * leadingInverse);
    if (inEveryLane(surely)) return surely;
    const Work normP = widestColumn(p_, columnsFirst, fixed<Order>, leadingP);
    return !lanesAbove(residual,
                       scale * normP * widestColumn(inverse, two, fixed<Order>, leadingInverse));
  }

  /// Fails if S does.
  template <class Test>
  bool invert(Local<Work, Order, Order>& inverse) const {
    Local<Work, rest, rest> sInverse;
    if (!invertByCofactors<Test>(s_, sInverse)) return false;
    const auto place = [&](int top, int left, const auto& m) {
      forEach(m.rows, m.cols,
              [&](int i, int j) { inverse.store(top + i, left + j, m.load(i, j)); });
    };
    const auto l = times(negatedTimes(sInverse, block(2, 0, rest, two)), aInverse_);
    place(2, 2, sInverse);
    place(0, 2, times(n_, sInverse));
    place(2, 0, l);
    place(0, 0, plus(times(n_, l), aInverse_));
    return true;
  }

 private:
  static constexpr Fixed<2> two{};
  static constexpr Fixed<Order - 2> rest{};

  auto block(int top, int left, FixedSize auto rows, FixedSize auto cols) const {
    return tabulate(rows, cols, [&](int i, int j) { return p_.load(top + i, left + j); });
  }

  /// Negation is subtraction from +0, so that zeros stay positive.
  Local<Work, 2, 2> invertLeadingBlock() const {
    const Work a = p_.load(0, 0), minusB = 0 - p_.load(0, 1);
    const Work minusC = 0 - p_.load(1, 0), d = p_.load(1, 1);
    const Work r = 1 / (d * a - minusB * minusC);
    return {{{d * r, minusB * r}, {minusC * r, a * r}}};
  }

  /// The largest sum of magnitudes in a column, the columns from..to - 1 taken after `largest`, so
  /// that two calls over adjacent ranges give the norm of one call over both. NaN sums are passed
  /// over.
  static Work widestColumn(const Local<Work, Order, Order>& m, FixedSize auto from,
                           FixedSize auto to, Work largest) {
    forRange(from, to, [&](int c) {
      const Work sum = sumFromFirst(fixed<Order>, [&](int r) { return abs(m.load(r, c)); });
      largest = sum > largest ? sum : largest;
    });
    return largest;
  }

  /// In magnitude, passing over NaNs.
  static Work largestInRow(const Unrolled auto& m, int r) {
    return largestMagnitude(fixed<0>, m.cols, [&](int c) { return m.load(r, c); });
  }

  const Local<Work, Order, Order>& p_;
  Local<Work, 2, 2> aInverse_;
  Local<Work, 2, rest> n_;
  Local<Work, rest, rest> s_;
};

/// How a matrix of order 4 forms its cofactors' inner products. On packs, where the target says so,
/// each pair of cofactors forms its own. The complement S of a larger matrix shares them.
template <class Work>
inline constexpr InnerProducts innerProductsAtOrder4 =
    target::formsOrder4InnerProductsAgain&& Packed<Work> ? InnerProducts::formedAgain
                                                         : InnerProducts::shared;

/// One test serves the leading block, the search for another, and the complement.
template <class Test>
struct ByBlocks {
  /// Objects side by side test their leading blocks in double, which decides as the x87 unit does
  /// only where SSE stands in for it (`sseMatchesX87`).
  template <int N>
  static constexpr bool packsNeedMatchingControls = N > 4;

  /// S' first, then the block beside it, the one below it, and A' + N L last.
  template <int N>
  static constexpr ElementOrder<N> writes =
      N <= 4 ? rowByRow<N> : blockByBlock<N>({{{2, 2}, {0, 2}, {2, 0}, {0, 0}}});

  /// The orders 3 and 4 need no partition.
  template <class Work, int N>
  requires(N <= 4) static bool invert(const Local<Work, N, N>& a, auto& inverse, auto& /*rows*/) {
    return invertByCofactors<Test, innerProductsAtOrder4<Work>>(a, inverse);
  }

  /// Exchanging columns of a matrix exchanges the same rows of its inverse. The prescribed
  /// partition's tests decide whether the matrix counts as singular only where that partition
  /// serves it: where its leading block is ill-conditioned or its complement grows, S is huge and
  /// nearly rank-deficient however regular the matrix is, so the matrix is inverted again,
  /// whatever S's own test would say, by a method that never fails on it.
  template <int N>
  requires(N > 4)
      [[gnu::flatten]] static bool invert(const Local<double, N, N>& a,
                                          Local<double, N, N>& inverse, DestinationRows<N>& rows) {
    const std::optional<ColumnPair> pair = firstRegularPair<Test>(a);
    if (!pair) return false;
    const auto p = ledBy(a, *pair, rows);
    const Partition blocks(p);
    if (blocks.grows() || !blocks.hasRegularLead()) return invertAgain(a, inverse, rows);
    if (!blocks.template invert<Test>(inverse)) return false;
    return blocks.isAccurate(inverse) || invertAgain(a, inverse, rows);
  }

  /// Matrices side by side cannot choose their own columns, and decline if one would have to. A
  /// lane that the partition does not serve gets the inverse and the destination rows that it
  /// would get alone, so the others are kept.
  template <int N>
  requires(N > 4) static bool invert(const Local<DoublePack, N, N>& a,
                                     Local<DoublePack, N, N>& inverse,
                                     std::array<DestinationRows<N>, lanes<double>>& rows) {
    // Under the controls that `packsNeedMatchingControls` asks for, the determinant in double
    // gives the decision of the x87 unit while it stays in range. Where a lane fails or leaves
    // that range, the matrices go alone.
    const DoublePack lead = blockDeterminant(a, {});
    const DoublePack largest = _mm_set1_pd(std::numeric_limits<double>::max());
    if (!inEveryLane(lanesAtMost(abs(lead), largest)) || !Test::passes(lead)) {
      return false;
    }
    const Partition blocks(a);
    const LaneMask served = (!blocks.grows()) & blocks.hasRegularLead();
    if (!inAnyLane(served) || !blocks.template invert<Test>(inverse)) return false;
    const LaneMask accurate = served & blocks.isAccurate(inverse);
    return inEveryLane(accurate) || invertLanesAgain(a, accurate, inverse, rows);
  }

 private:
  /// The lanes that a pack's partition did not serve, each inverted again as it would be alone.
  /// Out of line, so that the pack's own code keeps its registers: inline, order 6 is slower.
  template <int N>
  [[gnu::noinline, gnu::flatten]] static bool invertLanesAgain(
      const Local<DoublePack, N, N>& a, LaneMask kept, Local<DoublePack, N, N>& inverse,
      std::array<DestinationRows<N>, lanes<double>>& rows) {
    bool regular = true;
    forEach(lanes<double>, [&](int lane) {
      if (kept.inDoubleLane(lane) || !regular) return;
      const auto one = tabulate(a.rows, a.cols, [&](int r, int c) { return a.load(r, c)[lane]; });
      Local<double, N, N> alone;
      regular = invertAgain(one, alone, rows[lane]);
      forEach(fixed<N>, fixed<N>, [&](int r, int c) {
        DoublePack both = inverse.load(r, c);
        both[lane] = alone.load(r, c);
        inverse.store(r, c, both);
      });
    });
    return regular;
  }

  /// The columns of a in the order that brings the pair to the front, and in rows the destination
  /// rows that follow from that.
  template <int N>
  static auto ledBy(const Local<double, N, N>& a, ColumnPair leading, DestinationRows<N>& rows) {
    rows = columnsLedBy<N>(leading);
    return tabulate(a.rows, a.cols, [&](int r, int c) { return a.load(r, rows[c]); });
  }

  /// For a matrix that the prescribed partition counts regular but does not serve: the partition by
  /// the most regular pair, and where its block is ill-conditioned, its S fails its test or its
  /// inverse is inaccurate, elimination. It fails only where elimination meets a zero pivot, on a
  /// matrix that is singular in its own elements.
  template <int N>
  [[gnu::noinline, gnu::flatten]] static bool invertAgain(const Local<double, N, N>& a,
                                                          Local<double, N, N>& inverse,
                                                          DestinationRows<N>& rows) {
    const auto p = ledBy(a, mostRegularPair(a), rows);
    const Partition blocks(p);
    if (blocks.hasRegularLead() && blocks.template invert<Test>(inverse) &&
        blocks.isAccurate(inverse)) {
      return true;
    }
    forEach(fixed<N>, [&](int r) { rows[r] = r; });
    return invertByElimination(a, inverse);
  }
};

}  // namespace vokm::inverse
