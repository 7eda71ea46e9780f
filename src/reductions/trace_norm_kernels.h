// The kernels of Trace and FrobNorm.
#pragma once

#include "core/call.h"
#include "reductions/by_shape.h"
#include "reductions/frobenius_norm.h"
#include "reductions/trace.h"

namespace vokm::reductions {

template <class Small, class Other>
using Trace = ByOrder<Traces<Small>, PerObject<TraceOf<Other>>>;

using RotatedOnlyAt6 = AtOrder<6, Rotated<X87>, Ascending<X87>>;
/// `RotatedOnlyAt6` with its bits: below 6 the sum in `double` of `float` elements stands in for
/// the x87 one.
using WidenedBelow6 = AtOrder<6, Rotated<X87>, AscendingInDouble>;

// clang-format off
//                                   orders 3 to 6      other orders
using TraceFast_32f          = Trace<Rotated<X87>,      FromZero<float>>;
using TraceGeneral_32f       = Trace<Rotated<X87>,      FromZero<float>>;
using TraceP_32f             = Trace<Ascending<X87>,    FromZero<float>>;
using TraceArrayFast_32f     = Trace<WidenedBelow6,     FromZero<float>>;
using TraceArrayGeneral_32f  = Trace<WidenedBelow6,     FromZero<float>>;
using TraceArrayP_32f        = Trace<Ascending<X87>,    FromZero<float>>;
using TraceArrayLFast_32f    = Trace<Rotated<X87>,      FromZero<float>>;
using TraceArrayLGeneral_32f = Trace<Rotated<X87>,      FromZero<float>>;
using TraceFast_64f          = Trace<Ascending<double>, FromZero<X87>>;
using TraceGeneral_64f       = Trace<Rotated<X87>,      FromZero<X87>>;
using TraceP_64f             = Trace<Ascending<X87>,    FromZero<X87>>;
using TraceArrayFast_64f     = Trace<Ascending<double>, FromZero<X87>>;
using TraceArrayGeneral_64f  = Trace<RotatedOnlyAt6,    FromZero<X87>>;
using TraceArrayP_64f        = Trace<Ascending<X87>,    FromZero<X87>>;
using TraceArrayLFast_64f    = Trace<Ascending<double>, FromZero<X87>>;
using TraceArrayLGeneral_64f = Trace<Rotated<X87>,      FromZero<X87>>;
// clang-format on

template <class Squares, ZeroTest Test = ZeroTest::atLeast>
using FrobNorm = EachObjectLooped<FrobeniusNormOf<Squares, Test>>;

using Untested32f = AtAnySizeOneFixed<FloatsAbreast<{.fewPacks = 2, .manyPacks = 3}>>;
using UntestedX87 = FrobNorm<OneByOne<X87>, ZeroTest::none>;
/// More packs to a step for the larger shapes, where a matrix's additions have more to overlap, and
/// longer checks where the norms lie apart from the matrices, since their stores need not wait.
using UntestedGated = AtAnySizeOneFixed<
    DoublesAbreast<{.few = {.group = 4, .steps = 8},
                    .many = {.group = 8, .steps = 4},
                    .fewApart = {.group = 4, .steps = 64, .stores = StoreTime::afterTheNext},
                    .manyApart = {.group = 8, .steps = 32, .stores = StoreTime::afterTheNext}}>>;

/// In an array, the unrolled shapes are never tested and the others always.
template <class Shapes, class Untested, class OtherSquares>
using FrobNorms = ByShape<Shapes, Untested, FrobNorm<OtherSquares>>;

using SmallSquares = ShapeList<Square<1>, Square<2>, Square<3>, Square<4>, Square<5>, Square<6>>;
using UsualShapes = ShapeList<Square<3>, OfWidth<4>, OfWidth<5>, OfWidth<6>>;
/// `UsualShapes`, with the squares of orders 3 to 6 of gapless arrays apart.
using FixedSquares = ShapeList<GaplessSquare<3>, GaplessSquare<4>, GaplessSquare<5>,
                               GaplessSquare<6>, Square<3>, OfWidth<4>, OfWidth<5>, OfWidth<6>>;
using Widths3To6 = ShapeList<OfWidth<3>, OfWidth<4>, OfWidth<5>, OfWidth<6>>;
using Only3x3 = ShapeList<Square<3>>;

// clang-format off
using FrobNorm_32f  = ByShape<SmallSquares, FrobNorm<OneByOne<float>>,
                              ByContiguity<FrobNorm<InRuns<float>>, FrobNorm<OneByOne<float>>>>;
using FrobNormP_32f = FrobNorm<TwoByTwo<float>>;
using FrobNorm_64f  = ByShape<SmallSquares, UntestedX87, UntestedX87>;
using FrobNormP_64f = FrobNorm<TwoByTwo<X87>, ZeroTest::below>;

//                                          unrolled      their norms    other shapes
using FrobNormArrayFast_32f     = FrobNorms<FixedSquares, Untested32f,   InRuns<float>>;
using FrobNormArrayGeneral_32f  = FrobNorms<UsualShapes,  Untested32f,   OneByOne<float>>;
using FrobNormArrayP_32f        = FrobNorms<Only3x3,      Untested32f,   TwoByTwo<float>>;
using FrobNormArrayLFast_32f    = FrobNorms<UsualShapes,  Untested32f,   InRuns<float>>;
using FrobNormArrayLGeneral_32f = FrobNorms<UsualShapes,  Untested32f,   OneByOne<float>>;
using FrobNormArrayFast_64f     = FrobNorms<FixedSquares, UntestedGated, InRuns<double>>;
using FrobNormArrayGeneral_64f  = FrobNorms<UsualShapes,  UntestedGated, OneByOne<X87>>;
using FrobNormArrayP_64f        = FrobNorms<Only3x3,      UntestedGated, TwoByTwo<X87>>;
using FrobNormArrayLFast_64f    = FrobNorms<UsualShapes,  UntestedGated, InRuns<double>>;
using FrobNormArrayLGeneral_64f = FrobNorms<Widths3To6,   UntestedGated, OneByOne<X87>>;
// clang-format on

}  // namespace vokm::reductions
