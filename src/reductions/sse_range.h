// The proof, after the fact, that SSE did not miss the wide exponent of the x87 unit.
#pragma once

#include <cstdint>

namespace vokm::reductions {

/// Runs f, which loads its operands and stores its results, and tells whether no SSE operation in
/// it overflowed or underflowed. If so, and if `sseMatchesX87`, any formula in `double` had the
/// bits of the same one in `X87`. The thread's flags for those two exceptions stay as they were.
bool staysInSseRange(auto f) {
  constexpr std::uint32_t outOfRange = 0x18;  // the sticky flags of overflow and underflow
  const auto read = [] {
    std::uint32_t state;
    asm volatile("stmxcsr %0" : "=m"(state) : : "memory");
    return state;
  };
  const auto write = [](std::uint32_t state) {
    asm volatile("ldmxcsr %0" : : "m"(state) : "memory");
  };

  const std::uint32_t before = read();
  if (before & outOfRange) write(before & ~outOfRange);
  f();
  const std::uint32_t after = read();
  if ((before | after) & outOfRange) write(before);
  return (after & outOfRange) == 0;
}

}  // namespace vokm::reductions
