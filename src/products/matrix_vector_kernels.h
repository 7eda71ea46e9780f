// The kernels of Mul by vectors and of Gaxpy.
#pragma once

#include "products/matrix_vector.h"

namespace vokm::products {

// clang-format off
//                                              orders 3 to 6      other shapes
using MulMatVecFast_32f                = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatVecGeneral_32f             = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatVecP_32f                   = MatVec<AscendingInDouble, Stored<float>>;
using MulMatVecFast_64f                = MatVec<Pairwise<double>,  FromZero<X87>>;
using MulMatVecGeneral_64f             = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulMatVecP_64f                   = MatVec<Ascending<X87>,    Stored<double>>;

using MulTMatVecFast_32f               = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatVecGeneral_32f            = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatVecP_32f                  = MatVec<AscendingInDouble, Stored<float>>;
using MulTMatVecFast_64f               = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulTMatVecGeneral_64f            = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulTMatVecP_64f                  = MatVec<Ascending<X87>,    Stored<double>>;

using MulMatVecArrayFast_32f           = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatVecArrayGeneral_32f        = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatVecArrayP_32f              = MatVec<AscendingInDouble, Stored<float>>;
using MulMatVecArrayLFast_32f          = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatVecArrayLGeneral_32f       = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatVecArrayFast_64f           = MatVec<Pairwise<double>,  FromZero<X87>>;
using MulMatVecArrayGeneral_64f        = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulMatVecArrayP_64f              = MatVec<Ascending<X87>,    Stored<double>>;
using MulMatVecArrayLFast_64f          = MatVec<Pairwise<double>,  Stored<double>>;
using MulMatVecArrayLGeneral_64f       = MatVec<Ascending<X87>,    FromZero<X87>>;

using MulTMatVecArrayFast_32f          = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatVecArrayGeneral_32f       = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatVecArrayP_32f             = MatVec<AscendingInDouble, Stored<float>>;
using MulTMatVecArrayLFast_32f         = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatVecArrayLGeneral_32f      = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatVecArrayFast_64f          = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulTMatVecArrayGeneral_64f       = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulTMatVecArrayP_64f             = MatVec<Ascending<X87>,    Stored<double>>;
using MulTMatVecArrayLFast_64f         = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulTMatVecArrayLGeneral_64f      = MatVec<Ascending<X87>,    FromZero<X87>>;

using MulMatArrayVecFast_32f           = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatArrayVecGeneral_32f        = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatArrayVecP_32f              = MatVec<AscendingInDouble, Stored<float>>;
using MulMatArrayVecLFast_32f          = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatArrayVecLGeneral_32f       = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatArrayVecFast_64f           = MatVec<Pairwise<double>,  FromZero<X87>>;
using MulMatArrayVecGeneral_64f        = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulMatArrayVecP_64f              = MatVec<Ascending<X87>,    Stored<double>>;
using MulMatArrayVecLFast_64f          = MatVec<Pairwise<double>,  Stored<double>>;
using MulMatArrayVecLGeneral_64f       = MatVec<Ascending<X87>,    FromZero<X87>>;

using MulTMatArrayVecFast_32f          = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatArrayVecGeneral_32f       = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatArrayVecP_32f             = MatVec<AscendingInDouble, Stored<float>>;
using MulTMatArrayVecLFast_32f         = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatArrayVecLGeneral_32f      = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatArrayVecFast_64f          = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulTMatArrayVecGeneral_64f       = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulTMatArrayVecP_64f             = MatVec<Ascending<X87>,    Stored<double>>;
using MulTMatArrayVecLFast_64f         = MatVec<Pairwise<double>,  Stored<double>>;
using MulTMatArrayVecLGeneral_64f      = MatVec<Ascending<X87>,    FromZero<X87>>;

using MulMatArrayVecArrayFast_32f      = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatArrayVecArrayGeneral_32f   = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatArrayVecArrayP_32f         = MatVec<AscendingInDouble, Stored<float>>;
using MulMatArrayVecArrayLFast_32f     = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatArrayVecArrayLGeneral_32f  = MatVec<AscendingInDouble, FromZero<float>>;
using MulMatArrayVecArrayFast_64f      = MatVec<Pairwise<double>,  FromZero<X87>>;
using MulMatArrayVecArrayGeneral_64f   = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulMatArrayVecArrayP_64f         = MatVec<Ascending<X87>,    Stored<double>>;
using MulMatArrayVecArrayLFast_64f     = MatVec<Pairwise<double>,  Stored<double>>;
using MulMatArrayVecArrayLGeneral_64f  = MatVec<Ascending<X87>,    FromZero<X87>>;

using MulTMatArrayVecArrayFast_32f     = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatArrayVecArrayGeneral_32f  = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatArrayVecArrayP_32f        = MatVec<AscendingInDouble, Stored<float>>;
using MulTMatArrayVecArrayLFast_32f    = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatArrayVecArrayLGeneral_32f = MatVec<AscendingInDouble, FromZero<float>>;
using MulTMatArrayVecArrayFast_64f     = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulTMatArrayVecArrayGeneral_64f  = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulTMatArrayVecArrayP_64f        = MatVec<Ascending<X87>,    Stored<double>>;
using MulTMatArrayVecArrayLFast_64f    = MatVec<Ascending<X87>,    FromZero<X87>>;
using MulTMatArrayVecArrayLGeneral_64f = MatVec<Ascending<X87>,    FromZero<X87>>;

using GaxpyMatVecFast_32f              = MatVec<Ascending<float>,  FromZero<float>>;
using GaxpyMatVecGeneral_32f           = MatVec<Ascending<float>,  FromZero<float>>;
using GaxpyMatVecP_32f                 = MatVec<Ascending<float>,  Stored<float>>;
using GaxpyMatVecFast_64f              = MatVec<Pairwise<double>,  FromZero<X87>>;
using GaxpyMatVecGeneral_64f           = MatVec<Ascending<X87>,    FromZero<X87>>;
using GaxpyMatVecP_64f                 = MatVec<Ascending<X87>,    Stored<double>>;

using GaxpyMatVecArrayFast_32f         = MatVec<Ascending<float>,  FromZero<float>>;
using GaxpyMatVecArrayGeneral_32f      = MatVec<Ascending<float>,  FromZero<float>>;
using GaxpyMatVecArrayP_32f            = MatVec<Ascending<float>,  Stored<float>>;
using GaxpyMatVecArrayLFast_32f        = MatVec<Ascending<float>,  Stored<float>>;
using GaxpyMatVecArrayLGeneral_32f     = MatVec<Ascending<float>,  Stored<float>>;
using GaxpyMatVecArrayFast_64f         = MatVec<Pairwise<double>,  FromZero<X87>>;
using GaxpyMatVecArrayGeneral_64f      = MatVec<SomeRowsRounded,   FromZero<X87>>;
using GaxpyMatVecArrayP_64f            = MatVec<SomeRowsRounded,   Stored<double>>;
using GaxpyMatVecArrayLFast_64f        = MatVec<Pairwise<double>,  Stored<double>>;
using GaxpyMatVecArrayLGeneral_64f     = MatVec<SomeRowsRounded,   Stored<double>>;
// clang-format on

}  // namespace vokm::products
