// The choice between straight-line code for the orders 3 to 6 and loops, made once per call,
// and the choice among those orders.
#pragma once

#include <vokm.h>

#include <type_traits>

#include "core/target.h"
#include "core/views.h"

namespace vokm {

/// Runs f(arguments...) as one function with everything that it calls inlined, so that no
/// algorithm needs inlining hints. Pass operands as arguments and capture nothing by reference: a
/// store to the caller's memory might change whatever lies behind a reference, and would force it
/// to be loaded again.
[[gnu::noinline, gnu::flatten]] auto flattened(auto f, auto... arguments) {
  return f(arguments...);
}

/// The same for a long formula that many kernels apply to the same types: the whole library has one
/// copy of it. `flattened` leaves one in each source file, but can pass its views in registers.
[[gnu::noinline, gnu::noclone, gnu::flatten]] auto outOfLine(auto f, auto&&... arguments) {
  return f(arguments...);
}

/// The same, with every statement kept in the block where it is written: none is sunk past a branch
/// towards the only path that uses it. For long straight-line formulas that a test divides, so that
/// what follows the test can start while the test's own chain runs. Inlined code takes the options
/// of the function that it lands in, so they sit here, on the outermost function, and hold for all
/// that f calls.
[[gnu::noinline, gnu::flatten, gnu::optimize("no-tree-sink")]] auto unsunk(auto f,
                                                                           auto... arguments) {
  return f(arguments...);
}

/// As `unsunk`, and scheduled before registers are allocated, with an eye on how many values are
/// live: for such formulas whose values outnumber the registers.
[[gnu::noinline, gnu::flatten,
  gnu::optimize("schedule-insns", "sched-pressure", "no-tree-sink")]] auto
scheduled(auto f, auto... arguments) {
  return f(arguments...);
}

/// The value of all the run-time sizes of the views among the arguments, or 0 if they differ. It is
/// inlined into the entry point: out of line, its views would be stored there only to be read back.
[[gnu::always_inline]] inline int commonOrder(const auto&... arguments) {
  int order = 0;
  bool common = true;
  const auto note = [&]<Size S>(S size) {
    if constexpr (!FixedSize<S>) {
      common = common && (order == 0 || order == size);
      order = size;
    }
  };
  const auto visit = [&]<class A>(const A& argument) {
    if constexpr (Placed<A>) note(argument.rows), note(argument.cols);
  };
  (visit(arguments), ...);
  return common ? order : 0;
}

/// A view with n for each of its run-time sizes. Any other argument stays as it is.
template <class A>
auto ofOrder(FixedSize auto n, A argument) {
  if constexpr (Placed<A>) {
    const auto fix = [&]<Size S>(S) { return std::conditional_t<FixedSize<S>, S, decltype(n)>{}; };
    return A::with(argument.place, fix(argument.rows), fix(argument.cols));
  } else {
    return argument;
  }
}

/// Whether an array call of one object of these operands runs with its count fixed at 1, as the
/// form for one object runs: the walk over the objects and every test of the count then drop out
/// of the unrolled code. That takes a second copy of each array kernel, so it is kept to arrays
/// whose stored rows hold adjacent elements, as the contiguous kernels see them.
template <class Count, class... A>
inline constexpr bool fixesACountOfOne =
    !FixedSize<Count> && ((!A::isArray || A::hasContiguousRows || A::hasContiguousColumns) && ...);

/// Whether one object with these operands runs in the entry point, as
/// `target::runsOneObjectInTheEntryUpToElements` says, or for a kernel that maps elements one by
/// one (`mapsElements`), `target::runsOneMapInTheEntryUpToElements`.
template <class F, class... A>
inline constexpr bool runsInTheEntry = ([] {
  constexpr int bound = requires { F::mapsElements; }
  ? target::runsOneMapInTheEntryUpToElements : target::runsOneObjectInTheEntryUpToElements;
  if constexpr (Unrolled<A>) {
    return elementsOf<A> <= bound &&
           (decltype(A::rows)::value >= 3 || decltype(A::cols)::value >= 3);
  } else {
    return !Placed<A>;
  }
}() && ...);

/// f(arguments...) inlined where it is called: in a flattened entry point, with everything that
/// it calls.
[[gnu::always_inline]] inline auto inTheEntry(auto f, auto... arguments) { return f(arguments...); }

/// f(count, view(arguments)...), `flattened`, and with its count `Fixed` at 1 where that count is 1
/// and `fixesACountOfOne` allows it; such an object runs in the entry point where
/// `runsInTheEntry` says so.
[[gnu::always_inline]] inline auto flattenedFixingACountOfOne(auto f, Size auto count, auto view,
                                                              const auto&... arguments) {
  if constexpr (fixesACountOfOne<decltype(count), std::remove_cvref_t<decltype(arguments)>...>) {
    if (count == 1) {
      if constexpr (runsInTheEntry<decltype(f), decltype(view(arguments))...>) {
        return inTheEntry(f, fixed<1>, view(arguments)...);
      } else {
        return flattened(f, fixed<1>, view(arguments)...);
      }
    }
  }
  return flattened(f, count, view(arguments)...);
}

/// f(count, arguments...) with each run-time size of a view taken as N, `flattened`, its count
/// fixed as `flattenedFixingACountOfOne` fixes it.
template <int N>
[[gnu::always_inline]] inline auto atOrder(auto f, Size auto count, const auto&... arguments) {
  return flattenedFixingACountOfOne(
      f, count, [](const auto& argument) { return ofOrder(fixed<N>, argument); }, arguments...);
}

/// Runs f(count, arguments...), `flattened`. When every matrix among the arguments is N x N and
/// every vector has N elements, for one N from `Least` (3 or 2) to 6, f receives them `Unrolled`.
template <int Least = 3>
auto withOrder(auto f, Size auto count, auto... arguments) {
  static_assert(Least == 2 || Least == 3);
  switch (commonOrder(arguments...)) {
    case 2:
      if constexpr (Least == 2) return atOrder<2>(f, count, arguments...);
      return flattened(f, count, arguments...);
    case 3:
      return atOrder<3>(f, count, arguments...);
    case 4:
      return atOrder<4>(f, count, arguments...);
    case 5:
      return atOrder<5>(f, count, arguments...);
    case 6:
      return atOrder<6>(f, count, arguments...);
    default:
      return flattened(f, count, arguments...);
  }
}

/// `AtN` at the order N, and `Other` at the other unrolled ones: as a sum of that many terms, or
/// as a path whose `dst` has that many columns.
template <int N, class AtN, class Other>
struct AtOrder {
  template <FixedSize S>
  using At = std::conditional_t<S::value == N, AtN, Other>;

  template <FixedSize S>
  static auto of(S n, const Operand auto&... factors) {
    return At<S>::of(n, factors...);
  }

  static VokResult map(Size auto count, auto formula, Unrolled auto dst,
                       const Operand auto&... sources) {
    return At<std::remove_cvref_t<decltype(dst.cols)>>::map(count, formula, dst, sources...);
  }
};

}  // namespace vokm
