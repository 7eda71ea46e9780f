// When a determinant counts as singular. The thresholds are absolute. A pack passes a test only if
// all its lanes do.
#pragma once

#include "core/packs.h"
#include "core/target.h"

namespace vokm::inverse {

/// Epsilon itself passes, and a NaN fails.
struct EpsilonTest {
  static bool passes(auto x) { return reachesEpsilon(x); }
  static bool passes(X87 x) { return abs(x) >= X87(epsilon<double>); }
};

/// Only the open band between -1e-15 and 1e-15 fails, so a NaN passes.
struct BandTest {
  static constexpr double bound = 1e-15;
  static bool passes(auto x) { return !inAnyLane(abs(x) < bound); }
  static bool passes(X87 x) { return !(abs(x) < X87(bound)); }
};

/// Whether the failures of `divideAdjugate` are marked as rare for the compiler. The walk of float
/// matrices at order 3 then lays out the path of a pack that passes as one straight block;
/// unmarked, it branches out of the loop and back for every pack. At the other orders the mark does
/// not pay.
template <class Work, int N>
inline constexpr bool failuresMarkedRare =
    target::marksFailuresRare&& N == 3 && std::same_as<LaneOf<Work>, float>;

/// An inverse held as its adjugate and the reciprocal of the determinant, each element formed as it
/// is read. Where the inverse is stored straight away, each product is then formed next to its
/// store, pinned there by the empty `asm`, rather than all of them first and held until the stores.
template <class Work, int N>
struct Quotient {
  using Element = Work;
  static constexpr Fixed<N> rows{};
  static constexpr Fixed<N> cols{};

  Local<Work, N, N> adjugate;
  Work reciprocal;

  Work load(int r, int c) const {
    Work x = adjugate.load(r, c) * reciprocal;
    asm volatile("" : "+x"(x));
    return x;
  }
};

/// inverse = adjugate * reciprocal, formed now, or when it is read.
template <class Work, int N>
void divide(const Local<Work, N, N>& adjugate, Work reciprocal, Local<Work, N, N>& inverse) {
  forEach(fixed<N>, fixed<N>,
          [&](int r, int c) { inverse.store(r, c, adjugate.load(r, c) * reciprocal); });
}
template <class Work, int N>
void divide(const Local<Work, N, N>& adjugate, Work reciprocal, Quotient<Work, N>& inverse) {
  forEach(fixed<N>, fixed<N>,
          [&](int r, int c) { inverse.adjugate.store(r, c, adjugate.load(r, c)); });
  inverse.reciprocal = reciprocal;
}

/// inverse = adjugate * (1 / determinant), as elements or as a `Quotient`. Fails if the determinant
/// fails its test, or if it is so large that the reciprocal vanishes and would erase the result.
template <class Test, class Work>
bool divideAdjugate(const auto& adjugate, Work determinant, auto& inverse) {
  constexpr int N = decltype(std::remove_cvref_t<decltype(inverse)>::rows)::value;
  const auto fails = [](bool failure) {
    return failuresMarkedRare<Work, N> ? __builtin_expect(failure, false) : failure;
  };
  if (fails(!Test::passes(determinant))) return false;
  const Work reciprocal = 1 / determinant;
  if (fails(inAnyLane(reciprocal == 0))) return false;
  divide(adjugate, reciprocal, inverse);
  return true;
}

}  // namespace vokm::inverse
