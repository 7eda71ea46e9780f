// The route of one object whose prescribed arithmetic is the x87 unit's: where SSE gives that
// unit's bits, the object's formula goes over `double`, as groups of objects go side by side in
// `core/groups.h`. A single object cannot amortise a gate, so it proves its bits beforehand, from
// the range of its elements: the proof of a declining group, `Proof::declining`.
//
// Under matching controls (`sseMatchesX87`), a formula in `double` differs from the same formula on
// the x87 unit only where a value leaves the range of `double`. Where every element is zero or of a
// magnitude in [2^least, 2^bound), no value of a formula of bounded degree and few terms can: each
// nonzero value is a multiple of the least element's unit in the last place raised to the degree,
// and at most the count of terms times 2^bound raised to it. The formula's family names that range,
// and so says that it holds for its formula.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/arithmetic.h"
#include "core/orders.h"
#include "core/packs.h"
#include "core/sizes.h"
#include "core/views.h"
#include "core/words.h"

namespace vokm {

/// Elements that are zero, or of a magnitude in [2^least, 2^bound). NaNs and infinities are not.
struct ElementRange {
  int least, bound;
};

/// Whether every element of `a` lies in the range: a view, or a copy of one that gives its rows in
/// pairs, `a.pair(r, c, width)`. The test is on the bits of the elements, raises no flag, and takes
/// the pairs two at a time, their four high words in one word and their four low words in another.
/// The bounds are powers of two, so the high word of a magnitude alone tells whether it lies in
/// [2^least, 2^bound), in one signed comparison of that word moved by a bias; a magnitude is zero
/// where its high word, without the sign, and its low word are. Either sets a whole word.
template <ElementRange Range>
bool elementsWithin(const auto& a) {
  constexpr std::int32_t least = (1023 + Range.least) << 20, bound = (1023 + Range.bound) << 20;
  // The high word w of a magnitude lies in [least, bound) where w - least, unsigned, is below
  // bound - least; with the sign bit flipped, that is a signed comparison.
  const Word bias = _mm_set1_epi32(std::int32_t(0x80000000u - std::uint32_t(least)));
  const Word limit = _mm_set1_epi32(std::int32_t(std::uint32_t(bound - least) - 0x80000000u));
  const Word magnitude = _mm_set1_epi32(0x7FFFFFFF);
  // A single element takes the low lane, beside a zero, which passes.
  const auto pairAt = [&](int i, int j, auto width) {
    if constexpr (requires { a.pair(i, j, width); }) {
      return __m128(_mm_castpd_ps(a.pair(i, j, width)));
    } else if constexpr (width == 1) {
      return _mm_castpd_ps(_mm_set_sd(loadPack<double>(a, i, j, width)));
    } else {
      return _mm_castpd_ps(loadPack<double>(a, i, j, width));
    }
  };
  using A = std::remove_cvref_t<decltype(a)>;
  constexpr int perRow = (decltype(A::cols)::value + 1) / 2;
  constexpr int count = decltype(A::rows)::value * perRow;
  __m128 pairs[count];
  forEach(a.rows, [&](int i) {
    forEachPack<double>(
        a.cols, [&](int j, auto width) { pairs[i * perRow + j / 2] = pairAt(i, j, width); });
  });
  Word within = _mm_set1_epi32(-1);
  forEach(fixed<(count + 1) / 2>, [&](int q) {
    const __m128 first = pairs[2 * q], second = pairs[2 * q + 1 < count ? 2 * q + 1 : 2 * q];
    const Word high = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    const Word low = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    const Word m = _mm_and_si128(high, magnitude);
    const Word inRange = _mm_cmpgt_epi32(limit, _mm_add_epi32(m, bias));
    const Word zero = _mm_cmpeq_epi32(_mm_or_si128(m, low), _mm_setzero_si128());
    within = _mm_and_si128(within, _mm_or_si128(inRange, zero));
  });
  return _mm_movemask_epi8(within) == 0xFFFF;
}

/// Whether every element of each operand lies in the range, as a function object: kernels whose
/// operands are of one type share one copy of it out of line.
template <ElementRange Range>
struct AllWithin {
  bool operator()(const auto&... operands) const {
    return (elementsWithin<Range>(operands) && ...);
  }
};

/// An operand for one path of a route: a view whose place the compiler cannot see as the one that
/// the other path reads, so that each path forms the addresses of its elements itself. Shared, they
/// were formed before the paths part, one for each element where the row stride is known at run
/// time only, and the 32-bit target held most of them on the stack. Any other operand as it is.
template <class V>
decltype(auto) forOnePath(const V& v) {
  if constexpr (requires { v.place.pointer; }) {
    V copy = v;
    asm("" : "+r"(copy.place.pointer));
    return copy;
  } else {
    return (v);
  }
}

/// The route of objects alone that always go over `Work`.
template <class Work>
struct AloneOn {
  auto operator()(auto f, const auto&... operands) const { return f(Work{}, operands...); }
};

/// The most elements, over all its operands, of an object whose range is tested inline, in the
/// code of its formula; above that, the one copy of the test out of line serves every kernel of
/// those types. Inline, a call and the registers that it clobbers are saved, a matrix of order 4
/// costs a few instructions more in each kernel, and a larger one too many (docs/speed.md).
inline constexpr int testsRangeInlineUpTo = 16;

/// The route of the objects of one call that go alone: each goes over `double` where the controls
/// match and the elements of its operands lie in `Range`, so that SSE gives the x87 unit's bits,
/// and over `X87` otherwise. The controls are read once, for the first object that goes alone: a
/// call whose objects all go side by side behind the gate, which reads them itself, never reads
/// them for the route.
template <ElementRange Range>
class AloneOnSse {
 public:
  /// f(double{}, operands...) or f(X87{}, operands...): f computes the object's formula over the
  /// type of its first argument, from the operands that follow it, each `forOnePath`.
  auto operator()(auto f, const auto&... operands) const {
    if (open_ == unread) open_ = sseMatchesX87();
    const auto within = [&] {
      if constexpr ((elementsOf<decltype(operands)> + ...) <= testsRangeInlineUpTo) {
        return AllWithin<Range>{}(operands...);
      } else {
        return outOfLine(AllWithin<Range>{}, operands...);
      }
    };
    if (open_ && within()) {
      // The formula reads its elements after the test. The test writes no memory, so the compiler
      // may load them before it: for both arithmetics at once, copied through general registers
      // to the stack, and across the call of a test out of line.
      asm("" ::: "memory");
      return f(double{}, forOnePath(operands)...);
    }
    return f(X87{}, forOnePath(operands)...);
  }

 private:
  static constexpr signed char unread = -1;
  mutable signed char open_ = unread;
};

/// The route of an object alone of order N whose formula `Work` computes: where that is the x87
/// unit's, `AloneOnSse<Range>` from the order `From` on, below which reading the controls and
/// testing the range cost more than SSE saves, and `AloneOn<Work>` otherwise.
template <ElementRange Range, int From, int N, class Work = X87>
using AloneRoute =
    std::conditional_t<std::same_as<Work, X87> && N >= From, AloneOnSse<Range>, AloneOn<Work>>;

}  // namespace vokm
