// Mul by a constant. Each element is one SSE multiplication on every path and at every size, so all
// the kernels of one element type give the same bits.
#pragma once

#include "core/elementwise.h"

namespace vokm::products {

/// The path `Small` at the orders 3 to 6, and `Other` at every other size.
template <class Small, class Other = Small>
using Scale = MapByOrder<Times, Small, Other>;

// A contiguous vector that overlaps its destination goes one element at a time, in ascending order,
// except for the pairs of doubles at the orders 3 to 6.
// clang-format off
using MulVecConstFast_32f           = Scale<InSpans<OnSse>>;
using MulVecConstGeneral_32f        = Scale<OnSse>;
using MulVecConstP_32f              = Scale<OnSse>;
using MulVecConstFast_64f           = Scale<OnSse, InSpans<OnSse>>;
using MulVecConstGeneral_64f        = Scale<OnSse>;
using MulVecConstP_64f              = Scale<OnSse>;

using MulVecArrayConstFast_32f      = Scale<OnSse>;
using MulVecArrayConstP_32f         = Scale<OnSse>;
using MulVecArrayConstLFast_32f     = Scale<OnSse>;
using MulVecArrayConstLGeneral_32f  = Scale<OnSse>;
using MulVecArrayConstFast_64f      = Scale<OnSse>;
using MulVecArrayConstP_64f         = Scale<OnSse>;
using MulVecArrayConstLFast_64f     = Scale<OnSse>;
using MulVecArrayConstLGeneral_64f  = Scale<OnSse>;

using MulMatConstFast_32f           = Scale<OnSse>;
using MulMatConstP_32f              = Scale<OnSse>;
using MulMatConstFast_64f           = Scale<OnSse>;
using MulMatConstP_64f              = Scale<OnSse>;

using MulTMatConstFast_32f          = Scale<OnSse>;
using MulTMatConstGeneral_32f       = Scale<OnSse>;
using MulTMatConstP_32f             = Scale<OnSse>;
using MulTMatConstFast_64f          = Scale<OnSse>;
using MulTMatConstGeneral_64f       = Scale<OnSse>;
using MulTMatConstP_64f             = Scale<OnSse>;

using MulMatArrayConstFast_32f      = Scale<OnSse>;
using MulMatArrayConstGeneral_32f   = Scale<OnSse>;
using MulMatArrayConstP_32f         = Scale<OnSse>;
using MulMatArrayConstLFast_32f     = Scale<OnSse>;
using MulMatArrayConstLGeneral_32f  = Scale<OnSse>;
using MulMatArrayConstFast_64f      = Scale<OnSse>;
using MulMatArrayConstGeneral_64f   = Scale<OnSse>;
using MulMatArrayConstP_64f         = Scale<OnSse>;
using MulMatArrayConstLFast_64f     = Scale<OnSse>;
using MulMatArrayConstLGeneral_64f  = Scale<OnSse>;

using MulTMatArrayConstFast_32f     = Scale<OnSse>;
using MulTMatArrayConstGeneral_32f  = Scale<OnSse>;
using MulTMatArrayConstP_32f        = Scale<OnSse>;
using MulTMatArrayConstLFast_32f    = Scale<OnSse>;
using MulTMatArrayConstLGeneral_32f = Scale<OnSse>;
using MulTMatArrayConstFast_64f     = Scale<OnSse>;
using MulTMatArrayConstGeneral_64f  = Scale<OnSse>;
using MulTMatArrayConstP_64f        = Scale<OnSse>;
using MulTMatArrayConstLFast_64f    = Scale<OnSse>;
using MulTMatArrayConstLGeneral_64f = Scale<OnSse>;

using ScaleStrided2D_32f            = Scale<OnSse>;
using ScaleStrided2D_64f            = Scale<OnSse>;
// clang-format on

}  // namespace vokm::products
