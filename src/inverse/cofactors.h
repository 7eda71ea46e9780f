// The inverse of order 3 or 4 from cofactors that are each written out in full.
#pragma once

#include <array>

#include "core/packs.h"
#include "inverse/singularity.h"

namespace vokm::inverse {

/// The sign lies in the order of the two products, so a cofactor of zeros is +0.
template <class Work>
Work cofactor(const Local<Work, 3, 3>& a, int i, int j) {
  const auto after = [&](int rows, int cols) { return a.load((i + rows) % 3, (j + cols) % 3); };
  return after(1, 1) * after(2, 2) - after(1, 2) * after(2, 1);
}

/// The orders of the three rows that a cofactor of order 4 keeps, in the order in which its six
/// triple products are summed, and whether each order is odd, its product subtracted.
inline constexpr struct {
  int p, q, r;
  bool odd;
} expansion[6] = {{0, 1, 2, false}, {0, 2, 1, true},  {1, 0, 2, true},
                  {1, 2, 0, false}, {2, 0, 1, false}, {2, 1, 0, true}};

/// Whether the inner products of each pair of cofactors are its own, formed again for each pair,
/// or shared with the other row i that uses them.
enum class InnerProducts { shared, formedAgain };

/// x, as a value that the compiler cannot prove equal to any other, where products are formed
/// again.
template <InnerProducts products, class Work>
Work formedHere(Work x) {
  if constexpr (products == InnerProducts::formedAgain) asm volatile("" : "+x"(x));
  return x;
}

/// Cofactors (i, j) and (i, j + 1) of an even j, unsigned, from kept(r, c): element r, c of the
/// three rows that they keep. Each term is a triple product whose factors from columns 2 and 3
/// (j = 0), its right operand, or from columns 0 and 1 (j = 2), its left operand, are multiplied
/// first, so that the two cofactors share that inner product term by term. The other factor of
/// each comes from the column that the other cofactor leaves out.
template <InnerProducts products, class Work>
std::array<Work, 2> unsignedCofactorPair(auto kept, int j) {
  const auto here = [](Work x) { return formedHere<products>(x); };
  std::array<Work, 2> sums;
  forEach(fixed<6>, [&](int k) {
    const auto [p, q, r, odd] = expansion[k];
    const Work inner = j == 0 ? here(kept(q, 2)) * kept(r, 3) : here(kept(p, 0)) * kept(q, 1);
    forEach(fixed<2>, [&](int d) {
      const int other = (j + d) ^ 1;
      const Work term = j == 0 ? kept(p, other) * inner : inner * kept(r, other);
      sums[d] = k == 0 ? term : odd ? sums[d] - term : sums[d] + term;
    });
  });
  return sums;
}

/// Cofactors (i, j) and (i, j + 1) of an even j.
template <InnerProducts products, class Work>
std::array<Work, 2> cofactorPair(const Local<Work, 4, 4>& a, int i, int j) {
  auto sums = unsignedCofactorPair<products, Work>(
      [&](int r, int c) { return a.load(r + (r >= i), c); }, j);
  forEach(fixed<2>, [&](int d) { sums[d] = (i + j + d) % 2 == 0 ? sums[d] : -sums[d]; });
  return sums;
}

/// The cofactors (i, j) and (i, j + 1) of an even j of one matrix of `double`, and those of row
/// i + 1 of an even i beside them: lane 0 of each pack is row i, lane 1 row i + 1. Each lane does
/// the operations of its row's `cofactorPair` in their order, so the bits are those of the rows one
/// at a time.
template <InnerProducts products>
std::array<DoublePack, 2> cofactorPairsAbreast(const Local<double, 4, 4>& a, int i, int j) {
  auto sums = unsignedCofactorPair<products, DoublePack>(
      [&](int r, int c) {
        return DoublePack{a.load(r + (r >= i), c), a.load(r + (r >= i + 1), c)};
      },
      j);
  // Of rows i and i + 1, one is negated in each cofactor.
  forEach(fixed<2>, [&](int d) {
    const DoublePack negated = (i + j + d) % 2 == 0 ? DoublePack{0.0, -0.0} : DoublePack{-0.0, 0.0};
    sums[d] = DoublePack(_mm_xor_pd(sums[d], negated));
  });
  return sums;
}

/// The determinant is expanded along column 0: the even rows, plus the odd ones.
template <class Test, InnerProducts products = InnerProducts::shared, class Work, int N>
bool invertByCofactors(const Local<Work, N, N>& a, auto& inverse) {
  Local<Work, N, N> adjugate;
  if constexpr (N == 3) {
    forEach(fixed<3>, fixed<3>, [&](int r, int c) { adjugate.store(r, c, cofactor(a, c, r)); });
  } else if constexpr (std::same_as<Work, double>) {
    // The rows of each even pair go side by side, a lane each: one inverse of order 4 goes faster
    // so than a row at a time in both builds (docs/speed.md).
    forEach(fixed<2>, fixed<2>, [&](int half, int rows) {
      const auto pairs = cofactorPairsAbreast<products>(a, 2 * rows, 2 * half);
      forEach(fixed<2>, fixed<2>, [&](int d, int lane) {
        adjugate.store(2 * half + d, 2 * rows + lane, pairs[d][lane]);
      });
    });
  } else {
    forEach(fixed<2>, fixed<4>, [&](int half, int i) {
      const auto pair = cofactorPair<products>(a, i, 2 * half);
      forEach(fixed<2>, [&](int d) { adjugate.store(2 * half + d, i, pair[d]); });
    });
  }
  const auto term = [&](int r) { return a.load(r, 0) * adjugate.load(0, r); };
  Work odd = term(1);
  if constexpr (N == 4) odd = odd + term(3);
  return divideAdjugate<Test>(adjugate, (term(0) + term(2)) + odd, inverse);
}

}  // namespace vokm::inverse
