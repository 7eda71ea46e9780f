// The formulas of the map in core/elementwise.h: function objects of elements that suit scalars
// and packs alike.
#pragma once

namespace vokm {

/// The base of the formulas that are one addition or subtraction and nothing else.
struct OneSum {};

struct Plus : OneSum {
  auto operator()(auto a, auto b) const { return a + b; }
};

struct Minus : OneSum {
  auto operator()(auto a, auto b) const { return a - b; }
};

/// `val - src`, whose operands arrive in the other order. Negating `src - val` would give -0 for
/// equal operands, and turn a directed rounding the wrong way.
struct MinusReversed : OneSum {
  auto operator()(auto src, auto val) const { return val - src; }
};

struct Times {
  auto operator()(auto a, auto b) const { return a * b; }
};

}  // namespace vokm
