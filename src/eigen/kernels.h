// The kernels of EigenValuesSym and EigenValuesVectorsSym. The head of each table gives the choices
// that its kernels share, and its columns those in which they differ.
#pragma once

#include "eigen/solver.h"
#include "eigen/variant.h"

namespace vokm::eigen {

using enum Accumulation;
using enum FirstReflector;

// clang-format off
template <Skips skips, WideRadius wideRadius>
using Values = Solver<Variant{.skips = skips, .wideRadius = wideRadius}>;

using EigenValuesSymFast_32f          = Values<Skips::none,           WideRadius::inQl>;
using EigenValuesSymGeneral_32f       = Values<Skips::none,           WideRadius::never>;
using EigenValuesSymP_32f             = Values<Skips::none,           WideRadius::never>;
using EigenValuesSymFast_64f          = Values<Skips::none,           WideRadius::never>;
using EigenValuesSymGeneral_64f       = Values<Skips::none,           WideRadius::never>;
using EigenValuesSymP_64f             = Values<Skips::none,           WideRadius::never>;
using EigenValuesSymArrayFast_32f     = Values<Skips::reducedOrSmall, WideRadius::never>;
using EigenValuesSymArrayGeneral_32f  = Values<Skips::reducedOrSmall, WideRadius::never>;
using EigenValuesSymArrayP_32f        = Values<Skips::reducedOrSmall, WideRadius::never>;
using EigenValuesSymArrayLFast_32f    = Values<Skips::reducedOrSmall, WideRadius::never>;
using EigenValuesSymArrayLGeneral_32f = Values<Skips::reducedOrSmall, WideRadius::never>;
using EigenValuesSymArrayFast_64f     = Values<Skips::reducedOrSmall, WideRadius::never>;
using EigenValuesSymArrayGeneral_64f  = Values<Skips::reducedOrSmall, WideRadius::never>;
using EigenValuesSymArrayP_64f        = Values<Skips::reducedOrSmall, WideRadius::never>;
using EigenValuesSymArrayLFast_64f    = Values<Skips::reducedOrSmall, WideRadius::never>;
using EigenValuesSymArrayLGeneral_64f = Values<Skips::reducedOrSmall, WideRadius::never>;

template <QlPositive qlPositive, IfSingular ifSingular>
using Vectors32f = Solver<Variant{.skips      = Skips::reduced,
                                  .wideRadius = WideRadius::always,
                                  .qlPositive = qlPositive,
                                  .valueOrder = ValueOrder::byIndex,
                                  .ifSingular = ifSingular}>;

using EigenValuesVectorsSym_32f  = Vectors32f<QlPositive::aboveZero,    IfSingular::unsorted>;
using EigenValuesVectorsSymP_32f = Vectors32f<QlPositive::aboveEpsilon, IfSingular::sorted>;

template <Accumulation accumulation>
using Vectors64f = Solver<Variant{.skips        = Skips::reduced,
                                  .accumulation = accumulation,
                                  .ifSingular   = IfSingular::sorted}>;

using EigenValuesVectorsSymFast_64f    = Vectors64f<packed>;
using EigenValuesVectorsSymGeneral_64f = Vectors64f<plain>;
using EigenValuesVectorsSymP_64f       = Vectors64f<plain>;

template <FirstReflector firstReflector, Accumulation accumulation, WideRadius wideRadius>
using Arrays32f = Solver<Variant{.skips          = Skips::reducedOrSmall,
                                 .firstReflector = firstReflector,
                                 .accumulation   = accumulation,
                                 .directionAtNaN = Direction::ql,
                                 .wideRadius     = wideRadius,
                                 .valueOrder     = ValueOrder::byIndex}>;

using EigenValuesVectorsSymArrayFast_32f     = Arrays32f<applied, packed, WideRadius::inQl>;
using EigenValuesVectorsSymArrayGeneral_32f  = Arrays32f<written, plain,  WideRadius::inQl>;
using EigenValuesVectorsSymArrayP_32f        = Arrays32f<written, plain,  WideRadius::never>;
using EigenValuesVectorsSymArrayLFast_32f    = Arrays32f<written, packed, WideRadius::never>;
using EigenValuesVectorsSymArrayLGeneral_32f = Arrays32f<written, plain,  WideRadius::never>;

template <FirstReflector firstReflector, Accumulation accumulation, Skips skips>
using Arrays64f = Solver<Variant{.skips          = skips,
                                 .firstReflector = firstReflector,
                                 .accumulation   = accumulation,
                                 .directionAtNaN = Direction::ql}>;

using EigenValuesVectorsSymArrayFast_64f     = Arrays64f<applied, packed, Skips::reducedOrSmall>;
using EigenValuesVectorsSymArrayGeneral_64f  = Arrays64f<written, plain,  Skips::reducedOrSmall>;
using EigenValuesVectorsSymArrayP_64f        = Arrays64f<written, plain,  Skips::reduced>;
using EigenValuesVectorsSymArrayLFast_64f    = Arrays64f<written, packed, Skips::reduced>;
using EigenValuesVectorsSymArrayLGeneral_64f = Arrays64f<written, plain,  Skips::reduced>;
// clang-format on

}  // namespace vokm::eigen
