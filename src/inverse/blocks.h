// The inverse of order 5 or 6 from a leading 2 x 2 block A and its complement S = D - C A' B, where
// ' marks an inverse. With N = -A' B and L = -S' C A':
//
//     | A  B |'   | N L + A'   N S' |
//     | C  D |  = |    L        S'  |
#pragma once

#include "core/searches.h"
#include "core/summation.h"
#include "inverse/cofactors.h"
#include "inverse/column_pairs.h"
#include "inverse/write_order.h"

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
  /// The leading block of p must be regular.
  explicit Partition(const Local<Work, Order, Order>& p)
      : p_(p),
        aInverse_(invertLeadingBlock()),
        n_(negatedTimes(aInverse_, block(0, 2, two, rest))),
        s_(plus(block(2, 2, rest, rest), times(block(2, 0, rest, two), n_))) {}

  /// Whether a row of S has outgrown its source row so far that rounding would swamp the result.
  /// That happens when A is nearly singular, however regular the whole matrix is.
  bool isUnstable() const {
    constexpr double growthLimit = 64;
    bool unstable = false;
    forEach(rest, [&](int i) {
      unstable |= inAnyLane(largestInRow(s_, i) > growthLimit * largestInRow(p_, 2 + i));
    });
    return unstable;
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

  /// In magnitude, passing over NaNs.
  static Work largestInRow(const Unrolled auto& m, int r) {
    return largestMagnitude(fixed<0>, m.cols, [&](int c) { return m.load(r, c); });
  }

  Local<Work, Order, Order> p_;
  Local<Work, 2, 2> aInverse_;
  Local<Work, 2, rest> n_;
  Local<Work, rest, rest> s_;
};

/// One test serves the leading block, the search for another, and the complement.
template <class Test>
struct ByBlocks {
  /// S' first, then the block beside it, the one below it, and A' + N L last.
  template <int N>
  static constexpr WriteOrder<N> writes = N <= 4
                                              ? rowByRow<N>
                                              : blockByBlock<N>({{{2, 2}, {0, 2}, {2, 0}, {0, 0}}});

  /// The orders 3 and 4 need no partition.
  template <class Work, int N>
  requires(N <= 4) static bool invert(const Local<Work, N, N>& a, Local<Work, N, N>& inverse,
                                      DestinationRows<N>&) {
    return invertByCofactors<Test>(a, inverse);
  }

  /// Exchanging columns of a matrix exchanges the same rows of its inverse.
  template <int N>
  requires(N > 4) static bool invert(const Local<double, N, N>& a, Local<double, N, N>& inverse,
                                     DestinationRows<N>& rows) {
    const std::optional<ColumnPair> pair = firstRegularPair<Test>(a);
    if (!pair) return false;
    const auto partitionBy = [&](ColumnPair leading) {
      rows = columnsLedBy<N>(leading);
      return Partition(tabulate(a.rows, a.cols, [&](int r, int c) { return a.load(r, rows[c]); }));
    };
    Partition blocks = partitionBy(*pair);
    if (blocks.isUnstable()) blocks = partitionBy(mostRegularPair(a));
    return blocks.template invert<Test>(inverse);
  }

  /// Matrices side by side cannot choose their own columns, and fail if one would have to.
  template <int N>
  requires(N > 4) static bool invert(const Local<DoublePack, N, N>& a,
                                     Local<DoublePack, N, N>& inverse, DestinationRows<N>&) {
    if (!Test::passes(blockDeterminant(a, {}))) return false;
    const Partition blocks(a);
    return !blocks.isUnstable() && blocks.template invert<Test>(inverse);
  }
};

}  // namespace vokm::inverse
