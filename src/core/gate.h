// The gate for kernels whose prescribed arithmetic is the x87 unit's: where packed SSE gives that
// unit's bits, groups of objects go side by side in packs, and each group proves afterwards that it
// did.
//
// Under matching controls (`sseMatchesX87`), a formula in `double` differs from the same formula on
// the x87 unit only where a value leaves the range of `double`: the x87 unit keeps its wide
// exponent. SSE tells when that may have happened: overflow, underflow, a denormal operand or an
// invalid operation sets a sticky flag in MXCSR. A NaN result is also sent back, so that no NaN
// ever depends on which unit made it. A group that passes has the bits of the x87 path; one that
// fails is done again, object by object, on the x87 unit.
#pragma once

#include <vokm.h>

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/arithmetic.h"
#include "core/objects.h"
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

using Mask [[gnu::vector_size(16)]] = long long;

/// Lanes that hold a NaN in a or in b.
inline Mask eitherIsNaN(DoublePack a, DoublePack b) { return Mask(_mm_cmpunord_pd(a, b)); }
inline Mask eitherIsNaN(FloatPack a, FloatPack b) { return Mask(_mm_cmpunord_ps(a, b)); }

/// The lanes that hold a NaN in any pack of some results: a pack, a `Wide`, a `Local` of either, or
/// an array. Each pack is pinned in a register first. The walk is unrolled and keeps its masks in
/// registers; one comparison serves two adjacent packs.
template <class R>
Mask nanLanes(R& results) {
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
        Mask nan = n % 2 ? eitherIsNaN(results[n - 1], results[n - 1]) : Mask{};
        return (nan | ... | eitherIsNaN(results[2 * I], results[2 * I + 1]));
      }
      (std::make_index_sequence<n / 2>{});
    } else {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (Mask{} | ... | nanLanes(results[I]));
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
  bool passes(gate::Mask nan) {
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

/// When a gated walk stores the results of a step: the time of its stores, beside the order of
/// the objects of a pack (`StoreOrder`) and that of the elements of one object.
enum class StoreTime {
  afterTheCheck,  ///< they wait in registers or on the stack until the check passes them
  asComputed,     ///< at once, which only a destination that lies apart from the sources allows
  afterTheNext,   ///< as asComputed, but each step only once the next one is computed
};

/// How a gated walk goes side by side: how many objects a step computes at once, how many steps
/// one read of the flags checks, and when a step's results are stored. Any time but
/// `afterTheCheck` asks of the caller a destination that lies apart from every source
/// (`liesApart`), so that a check that fails can still do its objects again from the sources.
struct GatePlan {
  int group;                                    ///< objects to a step
  int steps = 1;                                ///< steps to a check
  StoreTime stores = StoreTime::afterTheCheck;  ///< when the results of a step are stored

  /// Whether a step is stored before its check, which needs a destination apart from every source.
  constexpr bool needsApart() const { return stores != StoreTime::afterTheCheck; }
};

/// Does objects 0, ..., count - 1 of a call whose prescribed arithmetic is the x87 unit's, in
/// ascending order. Where the gate is open, the objects go in checks of `Plan.steps` steps of
/// `Plan.group` objects: packed(k) computes the objects from k on without writing anything and
/// returns its results, and store(k, results) writes them, when `Plan.stores` says. Where a step
/// is stored only once the next one is computed (`StoreTime::afterTheNext`), what store does to
/// the results before it writes them, such as taking square roots, overlaps the next step; its
/// operations count in the check of their step: they come before the read of the flags, and a NaN
/// that they make from a number raises the invalid flag. A read of the flags waits for every
/// operation before it, so a check of several steps lets their chains of operations overlap. The
/// objects of a check that fails, those that fill no check, and every object of a call whose
/// controls do not match go one at a time through one(k), on the x87 unit. one(k) may return a
/// status: an error ends the walk and leaves the later objects untouched, and a warning is returned
/// after the last object. A packed step gives `vokOk`, so only kernels whose packed objects always
/// do may use it.
template <GatePlan Plan>
VokResult forEachGated(int count, auto packed, auto store, auto one);

namespace gate {

/// The walk of `forEachGated`, one call below it: the compiler inlines the two as it did when their
/// speed was measured, with the plan's numbers as sizes.
template <StoreTime When, int Group, int Steps>
VokResult walk(Fixed<Group>, Fixed<Steps>, int count, auto packed, auto store, auto one) {
  constexpr int checked = Group * Steps;
  VokResult result = vokOk;
  int k = 0;
  // Objects k, ..., end - 1 alone; false after an error, which is then the result.
  const auto alone = [&](int end) {
    for (; k < end; ++k) {
      if constexpr (std::is_void_v<decltype(one(k))>) {
        one(k);
      } else if (const VokResult status = one(k); status != vokOk) {
        result = status;
        if (status < vokOk) return false;
      }
    }
    return true;
  };
  // A call too short to fill one check never reads the controls: the gate would cost it more
  // than it could save.
  if (count < checked) {
    alone(count);
    return result;
  }
  X87Gate gate;
  // Steps computed and not stored yet, for the check.
  [[maybe_unused]] std::array<decltype(packed(k)), When == StoreTime::afterTheCheck ? Steps : 0>
      held;
  while (gate.isOpen() && count - k >= checked) {
    gate::Mask nan{};
    const auto storeNow = [&](int first, auto results) {
      store(first, results);
      nan |= gate::nanLanes(results);
    };
    if constexpr (When == StoreTime::afterTheNext) {
      inStepsFinishedLate(fixed<Group>, k, k + checked, packed, storeNow);
    } else {
      for (int i = 0; i < Steps; ++i) {
        if constexpr (When == StoreTime::asComputed) {
          storeNow(k + i * Group, packed(k + i * Group));
        } else {
          held[i] = packed(k + i * Group);
        }
      }
    }
    const bool passes = When == StoreTime::afterTheCheck ? gate.passes(held) : gate.passes(nan);
    if (passes) {
      if constexpr (When == StoreTime::afterTheCheck) {
        for (int i = 0; i < Steps; ++i) store(k + i * Group, held[i]);
      }
      k += checked;
    } else if (!alone(k + checked)) {
      return result;
    }
  }
  alone(count);
  return result;
}

}  // namespace gate

template <GatePlan Plan>
VokResult forEachGated(int count, auto packed, auto store, auto one) {
  return gate::walk<Plan.stores>(fixed<Plan.group>, fixed<Plan.steps>, count, packed, store, one);
}

}  // namespace vokm
