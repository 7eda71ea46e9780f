// The walk of objects side by side that the gated, declining and exact kernels share: groups of
// objects computed at once in packs, each group with the bits that its objects would have alone,
// and the objects that no group takes one at a time. A plan says how many objects a group holds,
// how a group proves its bits, and when its results are stored; a family gives only the packed
// body, the store and the one-object path.
#pragma once

#include <vokm.h>

#include <array>
#include <concepts>
#include <type_traits>

#include "core/arithmetic.h"
#include "core/gate.h"
#include "core/orders.h"
#include "core/sizes.h"

namespace vokm {

/// How a group proves that its packed arithmetic gave the bits of its objects alone.
enum class Proof {
  /// the arithmetic to give is SSE itself, prescribed or chosen by a route that read the controls
  /// (`WithSumForControls`): nothing to prove, and the walk reads no controls
  exact,
  gated,  ///< the flags prove it, check by check, behind `X87Gate`; a check that fails goes again
  declining,  ///< the packed body tests its own range and declines a group that fails, unwritten
};

/// When a walk stores the results of a step: the time of its stores, beside the order of the
/// objects of a pack (`StoreOrder`) and that of the elements of one object.
enum class StoreTime {
  /// they wait in registers or on the stack until the check passes them, or, in an exact walk,
  /// are stored at once
  afterTheCheck,
  /// at once, before the check, which behind the gate only a destination that lies apart from the
  /// sources allows; not for an exact walk, which stores at once by default
  asComputed,
  /// each group once the next one is computed: behind the gate, as asComputed; in an exact walk,
  /// the last group before the first smaller step (`then`) is computed, those being stored at once
  afterTheNext,
};

/// How a walk goes side by side: how many objects a step computes at once, how it proves their
/// bits, how many steps one read of the flags checks, when a step's results are stored, and, in an
/// exact walk, the smaller steps that take what the groups leave. A gated
/// walk that stores a step before its check asks of the caller a destination that lies apart from
/// every source (`liesApart`), so that a check that fails can still do its objects again from the
/// sources.
struct GroupPlan {
  int group;                                    ///< objects to a step
  Proof proof = Proof::gated;                   ///< how a step proves its bits
  int steps = 1;                                ///< steps to a check, where the flags prove them
  StoreTime stores = StoreTime::afterTheCheck;  ///< when a group's results are stored
  /// Of an exact walk: objects to a step of what the groups leave, fewer than `group`, before the
  /// objects that go alone; 0 for none. These steps are stored as computed.
  int then = 0;
  /// Of a declining walk: whether its groups need the controls under which SSE gives the x87 bits
  /// (`sseMatchesX87`), which the walk then reads once for the call.
  bool matchingControls = false;
  /// Of a declining walk: whether packed(k) is a run (`groups::run`), which does whole groups from
  /// object k on until one declines or none is left, and gives the first object that it did not
  /// do; `group` is then not used. So the caller can put the run in a function of its own
  /// (`outOfLine`), where all the code that runs for a group is one block that the compiler lays
  /// out, wherever the linker puts the rest.
  bool groupsInOwnFunction = false;

  /// The objects of one check behind the gate. A call with fewer takes every object alone.
  constexpr int checked() const { return group * steps; }

  /// Whether a step is stored before its check, which needs a destination apart from every source.
  constexpr bool needsApart() const {
    return proof == Proof::gated && stores != StoreTime::afterTheCheck;
  }
};

/// Does objects 0, ..., count - 1 of a call in ascending order, in steps of `Plan.group` objects
/// where the plan's proof holds them to the bits of each object alone, in an exact walk then in
/// steps of `Plan.then`, and the rest one at a time through one(k).
/// - `Proof::exact`: packed(k, fixed<n>) computes the n objects from k on, n being `Plan.group` or,
///   for what the groups leave, `Plan.then`, and store(k, results) writes them: at once, or where
///   `Plan.stores` is `StoreTime::afterTheNext`, each group once the next one is computed and the
///   last before the first smaller step. A destination that lies on later sources sees the order.
///   The groups stored at once are counted as `count / group`, and a smaller step or an object
///   alone of which no more than one can be left is a single test (`groups::whileFits`): so the
///   32-bit target keeps the loop's strides in registers, as the families' own walks of pairs did.
/// - `Proof::gated`, for a call whose prescribed arithmetic is the x87 unit's: where the gate is
///   open, the steps go in checks of `Plan.steps`; packed(k) writes nothing and returns its
///   results, and store(k, results) writes them, when `Plan.stores` says. Where a step is stored
///   only once the next one is computed (`StoreTime::afterTheNext`), what store does to the results
///   before it writes them, such as taking square roots, overlaps the next step; its operations
///   count in the check of their step: they come before the read of the flags, and a NaN that they
///   make from a number raises the invalid flag. A read of the flags waits for every operation
///   before it, so a check of several steps lets their chains of operations overlap. The objects of
///   a check that fails, those that fill no check, and every object of a call whose controls do not
///   match go through one(k), on the x87 unit. A call too short to fill one check never reads the
///   controls: the gate would cost it more than it could save.
/// - `Proof::declining`: packed(k) does the objects from k on and writes them, and returns true, or
///   declines with false and writes nothing (with `groupsInOwnFunction`, packed(k) is a run: see
///   there); store is not called. The first object of a group that declines goes alone, and the
///   groups go on from the next one. one(k) must return a status: the walk returns the first that
///   is not `vokOk`, a warning too, and does no object after it.
/// Behind the gate or with exact groups, one(k) may return a status: an error ends the walk and
/// leaves the later objects untouched, but for the rest of a failed check that a plan which
/// `needsApart` has already stored, so such a plan suits only a one(k) that never fails; a warning
/// is returned after the last object. A packed step gives `vokOk`, so only kernels whose packed
/// objects always do may use them.
template <GroupPlan Plan>
VokResult forEachGroup(int count, auto packed, auto store, auto one);

/// Whether a call fills one check of `Plan`. One that does not takes every object alone, whichever
/// walk takes it: where the choice of walk asks whether the destination lies apart, it need not
/// compute the extents for such a call.
template <GroupPlan Plan>
bool fillsACheck(int count) {
  return count >= Plan.checked();
}

/// A store for a walk whose packed body writes its own results.
inline constexpr auto storedByPacked = [](int, auto) {};

namespace groups {

/// Steps of `Step` objects from `first` on, while a whole step fits before `end`: compute(k) gives
/// the results of objects k, ..., k + Step - 1 without writing anything, and finish(k, results)
/// writes them. Each step is finished only once the next one is computed, so that what finishing
/// costs (square roots, say) overlaps the next step's arithmetic rather than holding it up. Gives
/// the first object that no step took.
template <int Step>
int inStepsFinishedAfterTheNext(Fixed<Step>, int first, int end, auto compute, auto finish) {
  if (end - first < Step) return first;
  auto results = compute(first);
  int k = first;
  for (; end - k >= 2 * Step; k += Step) {
    const auto next = compute(k + Step);
    finish(k, results);
    results = next;
  }
  finish(k, results);
  return k + Step;
}

/// one(k), for an object that goes alone in a walk that returns the last warning of its objects or
/// the error that ends it: a status of one(k) that is not `vokOk` becomes the result; false after
/// an error.
bool wentAlone(auto& one, int k, VokResult& result) {
  if constexpr (std::is_void_v<decltype(one(k))>) {
    one(k);
  } else if (const VokResult status = one(k); status != vokOk) {
    result = status;
    if (status < vokOk) return false;
  }
  return true;
}

/// The walk of `forEachGroup` behind the gate, one call below it: the compiler inlines the two as
/// it did when their speed was measured, with the plan's numbers as sizes.
template <StoreTime When, int Group, int Steps>
VokResult gated(Fixed<Group>, Fixed<Steps>, int count, auto packed, auto store, auto one) {
  constexpr int checked = Group * Steps;
  VokResult result = vokOk;
  int k = 0;
  // Objects k, ..., end - 1 alone; false after an error, which is then the result.
  const auto alone = [&](int end) {
    for (; k < end; ++k) {
      if (!wentAlone(one, k, result)) return false;
    }
    return true;
  };
  if (count < checked) {
    alone(count);
    return result;
  }
  X87Gate gate;
  // Steps computed and not stored yet, for the check.
  [[maybe_unused]] std::array<decltype(packed(k)), When == StoreTime::afterTheCheck ? Steps : 0>
      held;
  while (gate.isOpen() && count - k >= checked) {
    LaneMask nan{};
    const auto storeNow = [&](int first, auto results) {
      store(first, results);
      nan = nan | gate::nanLanes(results);
    };
    if constexpr (When == StoreTime::afterTheNext) {
      inStepsFinishedAfterTheNext(fixed<Group>, k, k + checked, packed, storeNow);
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

/// Steps of `Step` objects from k on while one fits before `end`, f(k) for each until it gives
/// false; k ends at the first object that no step took. Where no more than `Most` can fit, and that
/// is one, the steps are a single test: no loop is laid out for them.
template <int Step, int Most>
void whileFits(int& k, int end, auto f) {
  if constexpr (Most == 1) {
    if (end - k >= Step && f(k)) k += Step;
  } else {
    while (end - k >= Step && f(k)) k += Step;
  }
}

/// A run of declining groups: whole groups of `Group` objects from object k on, each done by
/// packed(k), until one declines or none is left. Gives the first object that it did not do. The
/// loop is its own, not `whileFits`: through that, the compiler schedules the block inverse's walk
/// of order 4 otherwise.
template <int Group>
int run(Fixed<Group>, int k, int count, auto packed) {
  while (count - k >= Group && packed(k)) k += Group;
  return k;
}

/// The walk of `forEachGroup` with declining groups.
template <GroupPlan Plan>
VokResult declining(int count, auto packed, auto one) {
  static_assert(
      std::same_as<decltype(packed(0)), std::conditional_t<Plan.groupsInOwnFunction, int, bool>>,
      "a declining body tells whether it did its group; a run, where it stopped");
  // Where the plan needs matching controls, a group is tried only under them, read once. `tried`
  // holds a copy of the body, as the kernels' own closures did when their speed was measured: the
  // compiler then lays out their loops as it did.
  const bool open = !Plan.matchingControls || (count > 1 && sseMatchesX87());
  const auto tried = [packed, open](int k) { return open && packed(k); };
  for (int k = 0; k < count; ++k) {
    if constexpr (Plan.groupsInOwnFunction) {
      if (open) k = packed(k);
    } else {
      k = run(fixed<Plan.group>, k, count, tried);
    }
    if (k == count) break;
    if (const VokResult status = one(k); status != vokOk) return status;
  }
  return vokOk;
}

}  // namespace groups

template <GroupPlan Plan>
VokResult forEachGroup(int count, auto packed, auto store, auto one) {
  static_assert(
      Plan.proof == Proof::declining || (!Plan.matchingControls && !Plan.groupsInOwnFunction),
      "only declining groups read the controls for themselves or run on their own");
  static_assert(Plan.proof == Proof::gated || Plan.steps == 1, "only the flags check steps");
  static_assert(Plan.proof != Proof::declining || Plan.stores == StoreTime{},
                "a declining body stores its own group");
  static_assert(Plan.proof == Proof::exact || Plan.then == 0,
                "only an exact walk takes smaller steps after its groups");
  static_assert(Plan.then >= 0 && Plan.then < Plan.group, "a smaller step is smaller than a group");
  static_assert(Plan.proof != Proof::exact || Plan.stores != StoreTime::asComputed,
                "an exact walk stores at once by default");
  if constexpr (Plan.proof == Proof::gated) {
    return groups::gated<Plan.stores>(fixed<Plan.group>, fixed<Plan.steps>, count, packed, store,
                                      one);
  } else if constexpr (Plan.proof == Proof::declining) {
    return groups::declining<Plan>(count, packed, one);
  } else {
    const auto group = [&](int k) { return packed(k, fixed<Plan.group>); };
    int k = 0;
    if constexpr (Plan.stores == StoreTime::afterTheNext) {
      k = groups::inStepsFinishedAfterTheNext(fixed<Plan.group>, 0, count, group, store);
    } else {
      forEach(count / Plan.group, [&](int i) { store(i * Plan.group, group(i * Plan.group)); });
      k = count / Plan.group * Plan.group;
    }
    if constexpr (Plan.then > 0) {
      groups::whileFits<Plan.then, (Plan.group - 1) / Plan.then>(k, count, [&](int k) {
        store(k, packed(k, fixed<Plan.then>));
        return true;
      });
    }
    VokResult result = vokOk;
    groups::whileFits<1, (Plan.then > 0 ? Plan.then : Plan.group) - 1>(
        k, count, [&](int k) { return groups::wentAlone(one, k, result); });
    return result;
  }
}

/// What a packed body asks of the thread's controls before it takes copies of one object.
enum class CopiesNeed { nothing, matchingControls };

/// A call of one object as a declining group of copies of itself: object 0 of each operand is a
/// view of that one object, which gives it at every place of a pack. copies() runs the packed body
/// on those views, stores one lane and tells whether it did; where it declines, or where the body
/// needs matching controls and they do not match, the object goes alone as one(0).
template <CopiesNeed Need>
VokResult asCopiesOfOne(auto copies, auto one) {
  if ((Need == CopiesNeed::nothing || sseMatchesX87()) && copies()) return vokOk;
  return one(0);
}

/// How many of a pack's lanes a store writes into Dst: every one into an array, and only the first
/// into a view of one object, whose pack held copies of it (`asCopiesOfOne`).
template <class Dst>
constexpr int lanesStoredInto(int lanes) {
  return Dst::isArray ? lanes : 1;
}

}  // namespace vokm
