// The gate for kernels whose prescribed arithmetic is the x87 unit's: where packed SSE gives that
// unit's bits, groups of objects go side by side in packs, and each group proves afterwards that it
// did. The walk that uses it is `forEachGroup` in `core/groups.h`.
//
// Under matching controls (`sseMatchesX87`), a formula in `double` differs from the same formula on
// the x87 unit only where a value leaves the range of `double`: the x87 unit keeps its wide
// exponent. SSE tells when that may have happened: overflow, underflow, a denormal operand or an
// invalid operation sets a sticky flag in MXCSR. A NaN result is also sent back, so that no NaN
// ever depends on which unit made it. A group that passes has the bits of the x87 path; one that
// fails is done again, object by object, on the x87 unit.
#pragma once

#include <vokm.h>

#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/arithmetic.h"
#include "core/packs.h"
#include "core/views.h"

namespace vokm {

namespace gate {

/// Every SSE exception flag but inexact: invalid, denormal operand, divide by zero, overflow and
/// underflow.
inline constexpr std::uint32_t watchedFlags = 0x1F;

inline std::uint32_t readMxcsr() {
  std::uint32_t state;
  asm volatile("stmxcsr %0" : "=m"(state) : : "memory");
  return state;
}

inline void writeMxcsr(std::uint32_t state) {
  asm volatile("ldmxcsr %0" : : "m"(state) : "memory");
}

/// Lanes that hold a NaN in a or in b.
inline LaneMask eitherIsNaN(DoublePack a, DoublePack b) {
  return {_mm_castpd_ps(_mm_cmpunord_pd(a, b))};
}
inline LaneMask eitherIsNaN(FloatPack a, FloatPack b) { return {_mm_cmpunord_ps(a, b)}; }

/// The lanes that hold a NaN in any pack of some results: a pack, a `Wide`, a `Local` of either, or
/// an array. Each pack is pinned in a register first. The walk is unrolled and keeps its masks in
/// registers; one comparison serves two adjacent packs.
template <class R>
LaneMask nanLanes(R& results) {
  using Plain = std::remove_const_t<R>;
  if constexpr (Packed<Plain>) {
    asm volatile("" : "+x"(results));
    return eitherIsNaN(results, results);
  } else if constexpr (requires { results.packs; }) {
    return nanLanes(results.packs);
  } else if constexpr (requires { results.elements; }) {
    return nanLanes(results.elements);
  } else {
    constexpr std::size_t n = sizeof(Plain) / sizeof(results[0]);
    if constexpr (Packed<std::remove_cvref_t<decltype(results[0])>>) {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        forEach(fixed<int{n}>, [&](int i) { asm volatile("" : "+x"(results[i])); });
        LaneMask nan = n % 2 ? eitherIsNaN(results[n - 1], results[n - 1]) : LaneMask{};
        return (nan | ... | eitherIsNaN(results[2 * I], results[2 * I + 1]));
      }
      (std::make_index_sequence<n / 2>{});
    } else {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (LaneMask{} | ... | nanLanes(results[I]));
      }
      (std::make_index_sequence<n>{});
    }
  }
}

}  // namespace gate

/// The watch over one call. It reads the x87 control word and MXCSR once, when it is made. If they
/// match (`isOpen`), it clears any watched flag the caller had left set, so that those cannot hide
/// a failing group; at its end the caller's flags are set again. So the caller sees every flag it
/// had, and beyond those at most the inexact flag of groups that passed: where the x87 path would
/// have raised inexact in its own status word, the packed one raises it in MXCSR. A group that
/// fails leaves no flag of its own in MXCSR. The control bits are never changed.
class X87Gate {
 public:
  X87Gate() : isOpen_(sseMatchesX87()) {
    if (!isOpen_) return;
    entry_ = gate::readMxcsr();
    passed_ = entry_ & ~gate::watchedFlags;
    mustRestore_ = (entry_ & gate::watchedFlags) != 0;
    if (mustRestore_) gate::writeMxcsr(passed_);
  }
  ~X87Gate() {
    if (mustRestore_) gate::writeMxcsr(entry_ | gate::readMxcsr());
  }
  X87Gate(const X87Gate&) = delete;
  X87Gate& operator=(const X87Gate&) = delete;

  bool isOpen() const { return isOpen_; }

  /// Whether the packed operations since the last check, which computed `results`, gave the x87
  /// bits: no watched flag went up and no lane of the results holds a NaN. The results are pinned
  /// in registers first, so that no operation that made them can move past the read of the flags.
  /// A failure takes its flags back.
  template <class Results>
  bool passes(Results& results) {
    return passes(gate::nanLanes(results));
  }

  /// Whether the packed operations since the last check gave the x87 bits, for results that are
  /// already stored and whose NaN lanes are `nan`. Stores come before the read of the flags, and so
  /// do the operations that made them.
  bool passes(LaneMask nan) {
    const std::uint32_t now = gate::readMxcsr();
    if ((now & gate::watchedFlags) == 0 && !inAnyLane(nan)) {
      passed_ = now;
      return true;
    }
    gate::writeMxcsr(passed_);
    mustRestore_ = true;
    return false;
  }

 private:
  bool isOpen_;
  bool mustRestore_ = false;
  std::uint32_t entry_ = 0, passed_ = 0;  // MXCSR on entry, and after the last group that passed
};

}  // namespace vokm
