// The kernels of the matrix-by-matrix products, and how each of them rounds.
#pragma once

#include "products/matrix_product.h"

namespace vokm::products {

/// The products whose prescribed arithmetic is the x87 unit's go behind the gate one object to a
/// step, as the held results of more would spill. A read of the flags waits for every operation
/// before it, so at order 3, where an object is short, four steps share one check. Where the
/// destination lies apart from both factors, each object is stored as it is formed, and a check of
/// 32 of them lets their chains overlap; one that fails is done again from the factors, which no
/// store has changed.
inline constexpr SquarePlan gated = {
    .held = {.group = 1},
    .heldAtOrder3 = {.group = 1, .steps = 4},
    .apart = {.group = 1, .steps = 32, .stores = StoreTime::asComputed}};

// clang-format off
// Two matrices                                  orders 3-6        other shapes
using MulMatMatFast_32f                = Product<PackedSquare,     FromZero<float>>;
using MulTMatMatFast_32f               = Product<PackedSquare,     FromZero<float>>;
using MulMatTMatFast_32f               = Product<PackedSquare,     FromZero<float>>;
using MulTMatTMatFast_32f              = Product<PackedSquare,     FromZero<float>>;
using MulMatMatGeneral_32f             = Product<PackedSquare,     FromZero<float>>;
using MulTMatMatGeneral_32f            = Product<PackedSquare,     FromZero<float>>;
using MulMatTMatGeneral_32f            = Product<PackedSquare,     FromZero<float>>;
using MulTMatTMatGeneral_32f           = Product<PackedSquare,     FromZero<float>>;
using MulMatMatP_32f                   = Product<PackedSquare,     Stored<float>>;
using MulTMatMatP_32f                  = Product<PackedSquare,     Stored<float>>;
using MulMatTMatP_32f                  = Product<PackedSquare,     Stored<float>>;
using MulTMatTMatP_32f                 = Product<PackedSquare,     Stored<float>, ColumnByColumn>;

using MulMatMatFast_64f                = Product<PackedSquare,     FromZero<X87>>;
using MulTMatMatFast_64f               = Product<PackedSquare,     FromZero<X87>>;
using MulMatTMatFast_64f               = Product<PackedSquare,     FromZero<X87>>;
using MulTMatTMatFast_64f              = Product<PackedSquare,     FromZero<X87>>;
using MulMatMatGeneral_64f             = Product<X87Square<gated>, FromZero<X87>>;
using MulTMatMatGeneral_64f            = Product<X87Square<gated>, FromZero<X87>>;
using MulMatTMatGeneral_64f            = Product<X87Square<gated>, FromZero<X87>>;
using MulTMatTMatGeneral_64f           = Product<X87Square<gated>, FromZero<X87>>;
using MulMatMatP_64f                   = Product<X87Square<gated>, Stored<double>>;
using MulTMatMatP_64f                  = Product<X87Square<gated>, Stored<double>>;
using MulMatTMatP_64f                  = Product<X87Square<gated>, Stored<double>>;
using MulTMatTMatP_64f                 = Product<X87Square<gated>, Stored<double>, ColumnByColumn>;

// An array by a matrix                          orders 3-6        other shapes
using MulMatArrayMatFast_32f           = Product<PackedSquare,     FromZero<float>>;
using MulTMatArrayMatFast_32f          = Product<PackedSquare,     FromZero<float>>;
using MulMatArrayTMatFast_32f          = Product<PackedSquare,     FromZero<float>>;
using MulTMatArrayTMatFast_32f         = Product<PackedSquare,     FromZero<float>>;
using MulMatArrayMatGeneral_32f        = Product<PackedSquare,     FromZero<float>>;
using MulTMatArrayMatGeneral_32f       = Product<PackedSquare,     FromZero<float>>;
using MulMatArrayTMatGeneral_32f       = Product<PackedSquare,     FromZero<float>>;
using MulTMatArrayTMatGeneral_32f      = Product<PackedSquare,     FromZero<float>>;
using MulMatArrayMatP_32f              = Product<PackedSquare,     Stored<float>>;
using MulTMatArrayMatP_32f             = Product<PackedSquare,     Stored<float>>;
using MulMatArrayTMatP_32f             = Product<PackedSquare,     Stored<float>>;
using MulTMatArrayTMatP_32f            = Product<PackedSquare,     Stored<float>, ColumnByColumn>;
// Each object of a layout form is the product of the single kernel.
using MulMatArrayMatLFast_32f          = MulMatMatFast_32f;
using MulTMatArrayMatLFast_32f         = MulTMatMatFast_32f;
using MulMatArrayTMatLFast_32f         = MulMatTMatFast_32f;
using MulTMatArrayTMatLFast_32f        = MulTMatTMatFast_32f;
using MulMatArrayMatLGeneral_32f       = MulMatMatGeneral_32f;
using MulTMatArrayMatLGeneral_32f      = MulTMatMatGeneral_32f;
using MulMatArrayTMatLGeneral_32f      = MulMatTMatGeneral_32f;
using MulTMatArrayTMatLGeneral_32f     = MulTMatTMatGeneral_32f;

using MulMatArrayMatFast_64f           = Product<PackedSquare,     FromZero<X87>>;
using MulTMatArrayMatFast_64f          = Product<PackedSquare,     FromZero<X87>>;
using MulMatArrayTMatFast_64f          = Product<PackedSquare,     FromZero<X87>>;
using MulTMatArrayTMatFast_64f         = Product<PackedSquare,     FromZero<X87>>;
using MulMatArrayMatGeneral_64f        = Product<X87Square<gated>, FromZero<X87>>;
using MulTMatArrayMatGeneral_64f       = Product<X87Square<gated>, FromZero<X87>>;
using MulMatArrayTMatGeneral_64f       = Product<X87Square<gated>, FromZero<X87>>;
using MulTMatArrayTMatGeneral_64f      = Product<X87Square<gated>, FromZero<X87>>;
using MulMatArrayMatP_64f              = Product<X87Square<gated>, Stored<double>>;
using MulTMatArrayMatP_64f             = Product<X87Square<gated>, Stored<double>>;
using MulMatArrayTMatP_64f             = Product<X87Square<gated>, Stored<double>>;
using MulTMatArrayTMatP_64f            = Product<X87Square<gated>, Stored<double>, ColumnByColumn>;
using MulMatArrayMatLFast_64f          = Product<PackedSquare,     Stored<double>>;
using MulTMatArrayMatLFast_64f         = Product<PackedSquare,     Stored<double>>;
using MulMatArrayTMatLFast_64f         = Product<PackedSquare,     Stored<double>>;
using MulTMatArrayTMatLFast_64f        = Product<PackedSquare,     Stored<double>>;
// Each object of a strided layout form is the product of the single kernel.
using MulMatArrayMatLGeneral_64f       = MulMatMatGeneral_64f;
using MulTMatArrayMatLGeneral_64f      = MulTMatMatGeneral_64f;
using MulMatArrayTMatLGeneral_64f      = MulMatTMatGeneral_64f;
using MulTMatArrayTMatLGeneral_64f     = MulTMatTMatGeneral_64f;

// A matrix by an array                          orders 3-6        other shapes
using MulMatMatArrayFast_32f           = Product<PackedSquare,     FromZero<float>>;
using MulTMatMatArrayFast_32f          = Product<PackedSquare,     FromZero<float>>;
using MulMatTMatArrayFast_32f          = Product<PackedSquare,     FromZero<float>>;
using MulTMatTMatArrayFast_32f         = Product<PackedSquare,     FromZero<float>>;
using MulMatMatArrayGeneral_32f        = Product<PackedSquare,     FromZero<float>>;
using MulTMatMatArrayGeneral_32f       = Product<PackedSquare,     FromZero<float>>;
using MulMatTMatArrayGeneral_32f       = Product<PackedSquare,     FromZero<float>>;
using MulTMatTMatArrayGeneral_32f      = Product<PackedSquare,     FromZero<float>>;
using MulMatMatArrayP_32f              = Product<PackedSquare,     Stored<float>>;
using MulTMatMatArrayP_32f             = Product<PackedSquare,     Stored<float>>;
using MulMatTMatArrayP_32f             = Product<PackedSquare,     Stored<float>>;
using MulTMatTMatArrayP_32f            = Product<PackedSquare,     Stored<float>, ColumnByColumn>;
// Each object of a layout form is the product of the single kernel.
using MulMatMatArrayLFast_32f          = MulMatMatFast_32f;
using MulTMatMatArrayLFast_32f         = MulTMatMatFast_32f;
using MulMatTMatArrayLFast_32f         = MulMatTMatFast_32f;
using MulTMatTMatArrayLFast_32f        = MulTMatTMatFast_32f;
using MulMatMatArrayLGeneral_32f       = MulMatMatGeneral_32f;
using MulTMatMatArrayLGeneral_32f      = MulTMatMatGeneral_32f;
using MulMatTMatArrayLGeneral_32f      = MulMatTMatGeneral_32f;
using MulTMatTMatArrayLGeneral_32f     = MulTMatTMatGeneral_32f;

using MulMatMatArrFast_64f             = Product<PackedSquare,     FromZero<X87>>;
using MulTMatMatArrFast_64f            = Product<PackedSquare,     FromZero<X87>>;
using MulMatTMatArrFast_64f            = Product<PackedSquare,     FromZero<X87>>;
using MulTMatTMatArrFast_64f           = Product<X87Square<gated>, FromZero<X87>>;
using MulMatMatArrayGeneral_64f        = Product<X87Square<gated>, FromZero<X87>>;
using MulTMatMatArrGeneral_64f         = Product<X87Square<gated>, FromZero<X87>>;
using MulMatTMatArrGeneral_64f         = Product<X87Square<gated>, FromZero<X87>>;
using MulTMatTMatArrGeneral_64f        = Product<X87Square<gated>, FromZero<X87>>;
using MulMatMatArrayP_64f              = Product<X87Square<gated>, Stored<double>>;
using MulTMatMatArrP_64f               = Product<X87Square<gated>, Stored<double>>;
using MulMatTMatArrP_64f               = Product<X87Square<gated>, Stored<double>>;
using MulTMatTMatArrP_64f              = Product<X87Square<gated>, Stored<double>, ColumnByColumn>;
using MulMatMatArrLFast_64f            = Product<PackedSquare,     Stored<double>>;
using MulTMatMatArrLFast_64f           = Product<PackedSquare,     Stored<double>>;
using MulMatTMatArrLFast_64f           = Product<PackedSquare,     Stored<double>>;
// Each object of these layout forms is the product of the single kernel.
using MulTMatTMatArrLFast_64f          = MulTMatTMatFast_64f;
using MulMatMatArrayLGeneral_64f       = MulMatMatGeneral_64f;
using MulTMatMatArrLGeneral_64f        = MulTMatMatGeneral_64f;
using MulMatTMatArrLGeneral_64f        = MulMatTMatGeneral_64f;
using MulTMatTMatArrLGeneral_64f       = MulTMatTMatGeneral_64f;

// Two arrays                                    orders 3-6        other shapes
using MulMatArrMatArrFast_32f          = Product<PackedSquare,     FromZero<float>>;
using MulTMatArrMatArrFast_32f         = Product<PackedSquare,     FromZero<float>>;
using MulMatArrTMatArrFast_32f         = Product<PackedSquare,     FromZero<float>>;
using MulTMatArrTMatArrFast_32f        = Product<PackedSquare,     FromZero<float>>;
using MulMatArrMatArrGeneral_32f       = Product<PackedSquare,     FromZero<float>>;
using MulTMatArrMatArrGeneral_32f      = Product<PackedSquare,     FromZero<float>>;
using MulMatArrTMatArrGeneral_32f      = Product<PackedSquare,     FromZero<float>>;
using MulTMatArrTMatArrGeneral_32f     = Product<PackedSquare,     FromZero<float>>;
using MulMatArrMatArrP_32f             = Product<PackedSquare,     Stored<float>>;
using MulTMatArrMatArrP_32f            = Product<PackedSquare,     Stored<float>>;
using MulMatArrTMatArrP_32f            = Product<PackedSquare,     Stored<float>>;
using MulTMatArrTMatArrP_32f           = Product<PackedSquare,     Stored<float>>;
// Each object of a layout form is the product of the single kernel.
using MulMatArrMatArrLFast_32f         = MulMatMatFast_32f;
using MulTMatArrMatArrLFast_32f        = MulTMatMatFast_32f;
using MulMatArrTMatArrLFast_32f        = MulMatTMatFast_32f;
using MulTMatArrTMatArrLFast_32f       = MulTMatTMatFast_32f;
using MulMatArrMatArrLGeneral_32f      = MulMatMatGeneral_32f;
using MulTMatArrMatArrLGeneral_32f     = MulTMatMatGeneral_32f;
using MulMatArrTMatArrLGeneral_32f     = MulMatTMatGeneral_32f;
using MulTMatArrTMatArrLGeneral_32f    = MulTMatTMatGeneral_32f;

using MulMatArrMatArrFast_64f          = Product<X87Square<gated>, FromZero<X87>>;
using MulTMatArrMatArrFast_64f         = Product<X87Square<gated>, FromZero<X87>>;
using MulMatArrTMatArrFast_64f         = Product<X87Square<gated>, FromZero<X87>>;
using MulTMatArrTMatArrFast_64f        = Product<X87Square<gated>, FromZero<X87>>;
using MulMatArrMatArrGeneral_64f       = Product<X87Square<gated>, FromZero<X87>>;
using MulTMatArrMatArrGeneral_64f      = Product<X87Square<gated>, FromZero<X87>>;
using MulMatArrTMatArrGeneral_64f      = Product<X87Square<gated>, FromZero<X87>>;
using MulTMatArrTMatArrGeneral_64f     = Product<X87Square<gated>, FromZero<X87>>;
using MulMatArrMatArrP_64f             = Product<X87Square<gated>, Stored<double>>;
using MulTMatArrMatArrP_64f            = Product<X87Square<gated>, Stored<double>>;
using MulMatArrTMatArrP_64f            = Product<X87Square<gated>, Stored<double>>;
using MulTMatArrTMatArrP_64f           = Product<X87Square<gated>, Stored<double>>;
using MulMatArrMatArrLFast_64f         = Product<PackedSquare,     Stored<double>>;
using MulTMatArrMatArrLFast_64f        = Product<PackedSquare,     Stored<double>>;
using MulMatArrTMatArrLFast_64f        = Product<PackedSquare,     Stored<double>>;
using MulTMatArrTMatArrLFast_64f       = Product<PackedSquare,     Stored<double>>;
// Each object of a strided layout form is the product of the single kernel.
using MulMatArrMatArrLGeneral_64f      = MulMatMatGeneral_64f;
using MulTMatArrMatArrLGeneral_64f     = MulTMatMatGeneral_64f;
using MulMatArrTMatArrLGeneral_64f     = MulMatTMatGeneral_64f;
using MulTMatArrTMatArrLGeneral_64f    = MulTMatTMatGeneral_64f;
// clang-format on

}  // namespace vokm::products
