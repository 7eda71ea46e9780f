// Sizes known at compile time or at run time, and the loops over them.
#pragma once

#include <concepts>
#include <utility>

namespace vokm {

/// A size, index or stride known at compile time. It reads as an `int` wherever one is wanted.
template <int N>
struct Fixed {
  static constexpr int value = N;
  constexpr operator int() const { return N; }
};

template <int N>
inline constexpr Fixed<N> fixed{};

template <int A, int B>
constexpr Fixed<A + B> operator+(Fixed<A>, Fixed<B>) {
  return {};
}

template <int A, int B>
constexpr Fixed<A - B> operator-(Fixed<A>, Fixed<B>) {
  return {};
}

template <int A, int B>
constexpr Fixed<A / B> operator/(Fixed<A>, Fixed<B>) {
  return {};
}

template <class S>
concept FixedSize = std::same_as<S, Fixed<S::value>>;

template <class S>
concept Size = FixedSize<S> || std::same_as<S, int>;

/// Calls f(i) for i = from, ..., to - 1. Two fixed bounds unroll the loop and make each i `Fixed`.
template <Size From, Size To>
void forRange(From from, To to, auto f) {
  if constexpr (!FixedSize<From> || !FixedSize<To>) {
    for (int i = from; i < to; ++i) f(i);
  } else if constexpr (From::value < To::value) {
    [&]<int... I>(std::integer_sequence<int, I...>) { (f(fixed<From::value + I>), ...); }
    (std::make_integer_sequence<int, To::value - From::value>{});
  }
}

/// Calls f(i) for i = 0, ..., n - 1.
void forEach(Size auto n, auto f) { forRange(fixed<0>, n, f); }

/// Calls f(r, c) row by row.
void forEach(Size auto rows, Size auto cols, auto f) {
  forEach(rows, [&](auto r) { forEach(cols, [&](auto c) { f(r, c); }); });
}

}  // namespace vokm
