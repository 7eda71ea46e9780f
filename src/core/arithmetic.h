// The kinds of arithmetic, named so that every rounding shows in the source.
//
// `float` and `double` mean SSE and SSE2: each operation rounds to that type, under the SSE control
// register. `X87` means the x87 unit: each operation rounds to the thread's x87 precision and keeps
// the wide exponent. Widening is `Work(x)`, narrowing is `narrow<T>(x)`, and nothing is implicit.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

namespace vokm {

template <class T>
concept Real = std::same_as<T, float> || std::same_as<T, double>;

/// 2^-23 or 2^-52: the absolute threshold of the tests for singularity and for negligible values.
template <Real T>
inline constexpr T epsilon = std::numeric_limits<T>::epsilon();

/// A value in an x87 register.
class X87 {
 public:
  X87() = default;
  explicit X87(Real auto x) : value_(x) {}
  explicit X87(int x) : value_(x) {}

  friend X87 operator+(X87 a, X87 b) { return X87(a.value_ + b.value_); }
  friend X87 operator-(X87 a, X87 b) { return X87(a.value_ - b.value_); }
  friend X87 operator*(X87 a, X87 b) { return X87(a.value_ * b.value_); }
  friend X87 operator/(X87 a, X87 b) { return X87(a.value_ / b.value_); }
  friend X87 operator-(X87 a) { return X87(-a.value_); }

  friend bool operator==(X87 a, X87 b) { return a.pinned() == b.value_; }
  friend bool operator<(X87 a, X87 b) { return a.pinned() < b.value_; }
  friend bool operator<=(X87 a, X87 b) { return a.pinned() <= b.value_; }
  friend bool operator>(X87 a, X87 b) { return b < a; }
  friend bool operator>=(X87 a, X87 b) { return b <= a; }

  /// a, as a value that must sit in the x87 unit's top register here. A sum pinned after each term
  /// grows in one register, term by term, where the compiler would otherwise form its terms first.
  friend X87 pinned(X87 a) { return X87(a.pinned()); }
  friend X87 abs(X87 a) { return X87(__builtin_fabsl(a.value_)); }
  friend X87 sqrt(X87 a) { return X87(__builtin_sqrtl(a.value_)); }

  template <Real T>
  explicit operator T() const {
    return static_cast<T>(pinned());
  }

 private:
  explicit X87(long double x) : value_(x) {}

  /// Hides where the value came from. The compiler would otherwise do a widened operation whose
  /// result is narrowed or compared on the SSE unit, whose controls are not the same.
  long double pinned() const {
    long double x = value_;
    asm("" : "+t"(x));
    return x;
  }

  long double value_;
};

template <class Work>
concept Arithmetic = Real<Work> || std::same_as<Work, X87>;

/// Rounds to T, on the unit that holds x.
template <Real T>
T narrow(auto x) {
  return static_cast<T>(x);
}

/// x, as a value that must sit in an SSE register here, as `pinned` of `X87` says for the x87
/// unit: a sum pinned after each term grows in one register, term by term, where the compiler
/// would otherwise load all its terms first and spill them.
inline float pinned(float x) {
  asm("" : "+x"(x));
  return x;
}
inline double pinned(double x) {
  asm("" : "+x"(x));
  return x;
}

inline float abs(float x) { return __builtin_fabsf(x); }
inline double abs(double x) { return __builtin_fabs(x); }
inline float sqrt(float x) { return __builtin_sqrtf(x); }
inline double sqrt(double x) { return __builtin_sqrt(x); }

/// Whether the thread's controls let SSE stand in for the x87 unit: both round to
/// nearest with every exception masked, SSE flushes nothing, and the x87 precision is `double`
/// (53 bits, as Windows sets it). Then, for any operands,
///  - one x87 sum or difference of two elements, once stored, has the bits of the SSE one;
///  - short x87 sums of products of `float` have the bits of the same sums in `double`.
/// Reading the controls takes some cycles, so ask once per call.
inline bool sseMatchesX87() {
  constexpr std::uint16_t x87Controls = 0x0F3F, x87Default = 0x023F;
  constexpr std::uint32_t sseControls = 0xFFC0, sseDefault = 0x1F80;
  std::uint16_t x87;
  asm volatile("fnstcw %0" : "=m"(x87));
  return (x87 & x87Controls) == x87Default &&
         (__builtin_ia32_stmxcsr() & sseControls) == sseDefault;
}

}  // namespace vokm
