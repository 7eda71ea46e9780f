// The kernels of CrossProduct, DotProduct and L2Norm.
#pragma once

#include "vector/cross_product.h"
#include "vector/dot_product.h"

namespace vokm::vector {

template <class Small, class Other>
using DotProduct = ByOrder<DotProducts<Small>, PerObject<DotProductOf<Other>>>;

template <class Small, class Other>
using L2Norm = ByOrder<L2NormsOf<Small>, L2NormsOf<Other>>;

/// For a strided array and one vector, where length 3 has its own arithmetic and adds no zero.
template <class WorkAt3>
using RotatedAbove3 = AtOrder<3, Ascending<WorkAt3>, RotatedFromZero<X87>>;

// clang-format off
using CrossProductVecVecFast_32f           = CrossProduct<X87>;
using CrossProductVecVecGeneral_32f        = CrossProduct<X87>;
using CrossProductVecVecP_32f              = CrossProduct<X87>;
using CrossProductVecVecFast_64f           = CrossProduct<double>;
using CrossProductVecVecGeneral_64f        = CrossProduct<X87>;
using CrossProductVecVecP_64f              = CrossProduct<X87>;
using CrossProductVecArrVecFast_32f        = CrossProduct<X87>;
using CrossProductVecArrVecGeneral_32f     = CrossProduct<X87>;
using CrossProductVecArrVecP_32f           = CrossProduct<X87>;
using CrossProductVecArrVecLFast_32f       = CrossProduct<X87>;
using CrossProductVecArrVecLGeneral_32f    = CrossProduct<X87>;
using CrossProductVecArrVecFast_64f        = CrossProduct<double>;
using CrossProductVecArrVecGeneral_64f     = CrossProduct<X87>;
using CrossProductVecArrVecP_64f           = CrossProduct<X87>;
using CrossProductVecArrVecLFast_64f       = CrossProduct<double>;
using CrossProductVecArrVecLGeneral_64f    = CrossProduct<X87>;
using CrossProductVecVecArrFast_32f        = CrossProduct<X87>;
using CrossProductVecVecArrGeneral_32f     = CrossProduct<X87>;
using CrossProductVecVecArrP_32f           = CrossProduct<X87>;
using CrossProductVecVecArrLFast_32f       = CrossProduct<X87>;
using CrossProductVecVecArrLGeneral_32f    = CrossProduct<X87>;
using CrossProductVecVecArrFast_64f        = CrossProduct<double>;
using CrossProductVecVecArrGeneral_64f     = CrossProduct<X87>;
using CrossProductVecVecArrP_64f           = CrossProduct<X87>;
using CrossProductVecVecArrLFast_64f       = CrossProduct<double>;
using CrossProductVecVecArrLGeneral_64f    = CrossProduct<X87>;
using CrossProductVecArrVecArrFast_32f     = CrossProduct<X87>;
using CrossProductVecArrVecArrGeneral_32f  = CrossProduct<X87>;
using CrossProductVecArrVecArrP_32f        = CrossProduct<X87>;
using CrossProductVecArrVecArrLFast_32f    = CrossProduct<X87>;
using CrossProductVecArrVecArrLGeneral_32f = CrossProduct<X87>;
using CrossProductVecArrVecArrFast_64f     = CrossProduct<double>;
using CrossProductVecArrVecArrGeneral_64f  = CrossProduct<X87>;
using CrossProductVecArrVecArrP_64f        = CrossProduct<X87>;
using CrossProductVecArrVecArrLFast_64f    = CrossProduct<double>;
using CrossProductVecArrVecArrLGeneral_64f = CrossProduct<X87>;

//                                                    orders 3 to 6         other orders
using DotProductVecVecFast_32f           = DotProduct<AscendingWidened,     Spanned<float>>;
using DotProductVecVecGeneral_32f        = DotProduct<Rotated<X87>,         FromZero<float>>;
using DotProductVecVecP_32f              = DotProduct<Ascending<X87>,       FromZero<float>>;
using DotProductVecArrVecFast_32f        = DotProduct<AscendingWidened,     FromZero<float>>;
using DotProductVecArrVecGeneral_32f     = DotProduct<RotatedAbove3<float>, FromZero<float>>;
using DotProductVecArrVecP_32f           = DotProduct<FromZero<X87>,        FromZero<float>>;
using DotProductVecArrVecLFast_32f       = DotProduct<AscendingWidened,     FromZero<float>>;
using DotProductVecArrVecLGeneral_32f    = DotProduct<RotatedAbove3<float>, FromZero<float>>;
using DotProductVecArrVecArrFast_32f     = DotProduct<AscendingWidened,     FromZero<float>>;
using DotProductVecArrVecArrGeneral_32f  = DotProduct<RotatedFromZero<X87>, FromZero<float>>;
using DotProductVecArrVecArrP_32f        = DotProduct<FromZero<X87>,        FromZero<float>>;
using DotProductVecArrVecArrLFast_32f    = DotProduct<AscendingWidened,     FromZero<float>>;
using DotProductVecArrVecArrLGeneral_32f = DotProduct<RotatedFromZero<X87>, FromZero<float>>;
using DotProductVecVecFast_64f           = DotProduct<PairsFromLast,        Spanned<double>>;
using DotProductVecVecGeneral_64f        = DotProduct<Rotated<X87>,         FromZero<X87>>;
using DotProductVecVecP_64f              = DotProduct<Ascending<X87>,       FromZero<X87>>;
using DotProductVecArrVecFast_64f        = DotProduct<PairsFromLast,        FromZero<X87>>;
using DotProductVecArrVecGeneral_64f     = DotProduct<RotatedAbove3<X87>,   FromZero<X87>>;
using DotProductVecArrVecP_64f           = DotProduct<FromZero<X87>,        FromZero<X87>>;
using DotProductVecArrVecLFast_64f       = DotProduct<PairsFromLast,        FromZero<X87>>;
using DotProductVecArrVecLGeneral_64f    = DotProduct<RotatedAbove3<X87>,   FromZero<X87>>;
using DotProductVecArrVecArrFast_64f     = DotProduct<PairsFromLast,        FromZero<X87>>;
using DotProductVecArrVecArrGeneral_64f  = DotProduct<RotatedFromZero<X87>, FromZero<X87>>;
using DotProductVecArrVecArrP_64f        = DotProduct<FromZero<X87>,        FromZero<X87>>;
using DotProductVecArrVecArrLFast_64f    = DotProduct<PairsFromLast,        FromZero<X87>>;
using DotProductVecArrVecArrLGeneral_64f = DotProduct<RotatedFromZero<X87>, FromZero<X87>>;

//                                      orders 3 to 6     other orders
using L2NormVecFast_32f        = L2Norm<Ascending<float>, Spanned<float>>;
using L2NormVecGeneral_32f     = L2Norm<Ascending<float>, Ascending<float>>;
using L2NormVecP_32f           = L2Norm<Ascending<float>, Ascending<float>>;
using L2NormVecArrFast_32f     = L2Norm<Ascending<float>, Ascending<float>>;
using L2NormVecArrGeneral_32f  = L2Norm<Ascending<float>, Ascending<float>>;
using L2NormVecArrP_32f        = L2Norm<Ascending<float>, Ascending<float>>;
using L2NormVecArrLFast_32f    = L2Norm<Ascending<float>, Ascending<float>>;
using L2NormVecArrLGeneral_32f = L2Norm<Ascending<float>, Ascending<float>>;
using L2NormVecFast_64f        = L2Norm<EvenPlusOdd,      Spanned<double>>;
using L2NormVecGeneral_64f     = L2Norm<Ascending<X87>,   Ascending<X87>>;
using L2NormVecP_64f           = L2Norm<Ascending<X87>,   Ascending<X87>>;
using L2NormVecArrFast_64f     = L2Norm<EvenPlusOdd,      Ascending<X87>>;
using L2NormVecArrGeneral_64f  = L2Norm<Ascending<X87>,   Ascending<X87>>;
using L2NormVecArrP_64f        = L2Norm<Ascending<X87>,   Ascending<X87>>;
using L2NormVecArrLFast_64f    = L2Norm<EvenPlusOdd,      Ascending<X87>>;
using L2NormVecArrLGeneral_64f = L2Norm<Ascending<X87>,   Ascending<X87>>;
// clang-format on

}  // namespace vokm::vector
