// The kernels of LComb and Saxpy, and the paths that each takes.
#pragma once

#include "vector/combinations.h"

namespace vokm::vector {

// clang-format off
//                                          orders 3 to 6                  other orders
using LCombVecVecFast_32f           = LComb<InSpans<OnSse>,                InSpans<OnSse>>;
using LCombVecVecGeneral_32f        = LComb<OnX87,                         OnX87>;
using LCombVecVecP_32f              = LComb<OnX87,                         OnX87>;
using LCombVecVecFast_64f           = LComb<OnSse,                         OnX87>;
using LCombVecVecGeneral_64f        = LComb<OnX87,                         OnX87>;
using LCombVecVecP_64f              = LComb<OnX87,                         OnX87>;

using LCombVecArrVecFast_32f        = LComb<Src2ScaledOnce<OnX87, float>,  OnX87>;
using LCombVecArrVecGeneral_32f     = LComb<Src2ScaledOnce<OnX87, float>,  OnX87>;
using LCombVecArrVecP_32f           = LComb<Src2ScaledOnce<OnX87, float>,  OnX87>;
using LCombVecArrVecLFast_32f       = LComb<Src2ScaledOnce<OnX87, float>,  OnX87>;
using LCombVecArrVecLGeneral_32f    = LComb<Src2ScaledOnce<OnX87, float>,  OnX87>;
using LCombVecArrVecFast_64f        = LComb<Src2ScaledOnce<OnSse, double>, OnX87>;
using LCombVecArrVecGeneral_64f     = LComb<Src2ScaledOnce<OnX87, X87>,    OnX87>;
using LCombVecArrVecP_64f           = LComb<Src2ScaledOnce<OnX87, X87>,    OnX87>;
using LCombVecArrVecLFast_64f       = LComb<Src2ScaledOnce<OnSse, double>, OnX87>;
using LCombVecArrVecLGeneral_64f    = LComb<Src2ScaledOnce<OnX87, X87>,    OnX87>;

using LCombVecArrVecArrFast_32f     = LComb<OnX87,                         OnX87>;
using LCombVecArrVecArrGeneral_32f  = LComb<OnX87,                         OnX87>;
using LCombVecArrVecArrP_32f        = LComb<OnX87,                         OnX87>;
using LCombVecArrVecArrLFast_32f    = LComb<OnX87,                         OnX87>;
using LCombVecArrVecArrLGeneral_32f = LComb<OnX87,                         OnX87>;
using LCombVecArrVecArrFast_64f     = LComb<OnSse,                         OnX87>;
using LCombVecArrVecArrGeneral_64f  = LComb<OnX87,                         OnX87>;
using LCombVecArrVecArrP_64f        = LComb<OnX87,                         OnX87>;
using LCombVecArrVecArrLFast_64f    = LComb<OnSse,                         OnX87>;
using LCombVecArrVecArrLGeneral_64f = LComb<OnX87,                         OnX87>;
// clang-format on

// clang-format off
//                                          orders 3 to 6          other orders
using SaxpyVecVecFast_32f           = Saxpy<StoringLast<OnSse>,    InSpans<OnSse>>;
using SaxpyVecVecGeneral_32f        = Saxpy<OnX87,                 OnX87>;
using SaxpyVecVecP_32f              = Saxpy<OnX87,                 OnX87>;
using SaxpyVecVecFast_64f           = Saxpy<OnSse,                 InSpans<OnSse>>;
using SaxpyVecVecGeneral_64f        = Saxpy<OnX87,                 OnX87>;
using SaxpyVecVecP_64f              = Saxpy<OnX87,                 OnX87>;

using SaxpyVecArrVecFast_32f        = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecGeneral_32f     = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecP_32f           = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecLFast_32f       = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecLGeneral_32f    = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecFast_64f        = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecGeneral_64f     = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecP_64f           = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecLFast_64f       = Saxpy<OnSse,                 OnX87>;
using SaxpyVecArrVecLGeneral_64f    = Saxpy<OnX87,                 OnX87>;

using SaxpyVecVecArrFast_32f        = Saxpy<Src1ScaledOnce<float>, OnX87>;
using SaxpyVecVecArrGeneral_32f     = Saxpy<Src1ScaledOnce<float>, OnX87>;
using SaxpyVecVecArrP_32f           = Saxpy<Src1ScaledOnce<float>, OnX87>;
using SaxpyVecVecArrLFast_32f       = Saxpy<Src1ScaledOnce<float>, OnX87>;
using SaxpyVecVecArrLGeneral_32f    = Saxpy<Src1ScaledOnce<float>, OnX87>;
using SaxpyVecVecArrFast_64f        = Saxpy<Src1ScaledOnce<X87>,   OnX87>;
using SaxpyVecVecArrGeneral_64f     = Saxpy<Src1ScaledOnce<X87>,   OnX87>;
using SaxpyVecVecArrP_64f           = Saxpy<Src1ScaledOnce<X87>,   OnX87>;
using SaxpyVecVecArrLFast_64f       = Saxpy<OnSse,                 OnX87>;
using SaxpyVecVecArrLGeneral_64f    = Saxpy<Src1ScaledOnce<X87>,   OnX87>;

using SaxpyVecArrVecArrFast_32f     = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecArrGeneral_32f  = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecArrP_32f        = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecArrLFast_32f    = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecArrLGeneral_32f = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecArrFast_64f     = Saxpy<OnSse,                 OnX87>;
using SaxpyVecArrVecArrGeneral_64f  = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecArrP_64f        = Saxpy<OnX87,                 OnX87>;
using SaxpyVecArrVecArrLFast_64f    = Saxpy<OnSse,                 OnX87>;
using SaxpyVecArrVecArrLGeneral_64f = Saxpy<OnX87,                 OnX87>;
// clang-format on

}  // namespace vokm::vector
