// The kernels of the matrix-by-matrix products, and how each of them rounds.
#pragma once

#include "products/matrix_product_loops.h"
#include "products/matrix_product_squares.h"

namespace vokm::products {

/// dst[k] = a[k] * b[k], by `Square` where all four sizes are one order from 3 to 6 and by `Loop`
/// at every other shape. Objects ascend, so where two destinations overlap the later one wins.
template <class Square, class Loop>
struct Product {
  static VokResult run(Size auto count, Placed auto a, Placed auto b, Placed auto dst) {
    const auto multiply = []<class Dst>(auto count, auto a, auto b, Dst dst) {
      if constexpr (Unrolled<Dst>) {
        return multiplySquares<Square>(count, a, b, dst);
      } else {
        return forEachObject(count, Loop{}, a, b, dst);
      }
    };
    return withOrder(multiply, count, a, b, dst);
  }
};

// clang-format off
// Two matrices                                  orders 3-6    other shapes
using MulMatMatFast_32f                = Product<PackedSquare, SumInSingle>;
using MulTMatMatFast_32f               = Product<PackedSquare, SumInSingle>;
using MulMatTMatFast_32f               = Product<PackedSquare, SumInSingle>;
using MulTMatTMatFast_32f              = Product<PackedSquare, SumInSingle>;
using MulMatMatGeneral_32f             = Product<PackedSquare, SumInSingle>;
using MulTMatMatGeneral_32f            = Product<PackedSquare, SumInSingle>;
using MulMatTMatGeneral_32f            = Product<PackedSquare, SumInSingle>;
using MulTMatTMatGeneral_32f           = Product<PackedSquare, SumInSingle>;
using MulMatMatP_32f                   = Product<PackedSquare, SumAsIfStored>;
using MulTMatMatP_32f                  = Product<PackedSquare, SumAsIfStored>;
using MulMatTMatP_32f                  = Product<PackedSquare, SumAsIfStored>;
using MulTMatTMatP_32f                 = Product<PackedSquare, ByColumns<SumAsIfStored>>;

using MulMatMatFast_64f                = Product<PackedSquare, SumInRegister>;
using MulTMatMatFast_64f               = Product<PackedSquare, SumInRegister>;
using MulMatTMatFast_64f               = Product<PackedSquare, SumInRegister>;
using MulTMatTMatFast_64f              = Product<PackedSquare, SumInRegister>;
using MulMatMatGeneral_64f             = Product<X87Square,    SumInRegister>;
using MulTMatMatGeneral_64f            = Product<X87Square,    SumInRegister>;
using MulMatTMatGeneral_64f            = Product<X87Square,    SumInRegister>;
using MulTMatTMatGeneral_64f           = Product<X87Square,    SumInRegister>;
using MulMatMatP_64f                   = Product<X87Square,    SumAsIfStored>;
using MulTMatMatP_64f                  = Product<X87Square,    SumAsIfStored>;
using MulMatTMatP_64f                  = Product<X87Square,    SumAsIfStored>;
using MulTMatTMatP_64f                 = Product<X87Square,    ByColumns<SumAsIfStored>>;

// An array by a matrix                          orders 3-6    other shapes
using MulMatArrayMatFast_32f           = Product<PackedSquare, SumInSingle>;
using MulTMatArrayMatFast_32f          = Product<PackedSquare, SumInSingle>;
using MulMatArrayTMatFast_32f          = Product<PackedSquare, SumInSingle>;
using MulTMatArrayTMatFast_32f         = Product<PackedSquare, SumInSingle>;
using MulMatArrayMatGeneral_32f        = Product<PackedSquare, SumInSingle>;
using MulTMatArrayMatGeneral_32f       = Product<PackedSquare, SumInSingle>;
using MulMatArrayTMatGeneral_32f       = Product<PackedSquare, SumInSingle>;
using MulTMatArrayTMatGeneral_32f      = Product<PackedSquare, SumInSingle>;
using MulMatArrayMatP_32f              = Product<PackedSquare, SumAsIfStored>;
using MulTMatArrayMatP_32f             = Product<PackedSquare, SumAsIfStored>;
using MulMatArrayTMatP_32f             = Product<PackedSquare, SumAsIfStored>;
using MulTMatArrayTMatP_32f            = Product<PackedSquare, ByColumns<SumAsIfStored>>;
using MulMatArrayMatLFast_32f          = Product<PackedSquare, SumInSingle>;
using MulTMatArrayMatLFast_32f         = Product<PackedSquare, SumInSingle>;
using MulMatArrayTMatLFast_32f         = Product<PackedSquare, SumInSingle>;
using MulTMatArrayTMatLFast_32f        = Product<PackedSquare, SumInSingle>;
using MulMatArrayMatLGeneral_32f       = Product<PackedSquare, SumInSingle>;
using MulTMatArrayMatLGeneral_32f      = Product<PackedSquare, SumInSingle>;
using MulMatArrayTMatLGeneral_32f      = Product<PackedSquare, SumInSingle>;
using MulTMatArrayTMatLGeneral_32f     = Product<PackedSquare, SumInSingle>;

using MulMatArrayMatFast_64f           = Product<PackedSquare, SumInRegister>;
using MulTMatArrayMatFast_64f          = Product<PackedSquare, SumInRegister>;
using MulMatArrayTMatFast_64f          = Product<PackedSquare, SumInRegister>;
using MulTMatArrayTMatFast_64f         = Product<PackedSquare, SumInRegister>;
using MulMatArrayMatGeneral_64f        = Product<X87Square,    SumInRegister>;
using MulTMatArrayMatGeneral_64f       = Product<X87Square,    SumInRegister>;
using MulMatArrayTMatGeneral_64f       = Product<X87Square,    SumInRegister>;
using MulTMatArrayTMatGeneral_64f      = Product<X87Square,    SumInRegister>;
using MulMatArrayMatP_64f              = Product<X87Square,    SumAsIfStored>;
using MulTMatArrayMatP_64f             = Product<X87Square,    SumAsIfStored>;
using MulMatArrayTMatP_64f             = Product<X87Square,    SumAsIfStored>;
using MulTMatArrayTMatP_64f            = Product<X87Square,    ByColumns<SumAsIfStored>>;
using MulMatArrayMatLFast_64f          = Product<PackedSquare, SumAsIfStored>;
using MulTMatArrayMatLFast_64f         = Product<PackedSquare, SumAsIfStored>;
using MulMatArrayTMatLFast_64f         = Product<PackedSquare, SumAsIfStored>;
using MulTMatArrayTMatLFast_64f        = Product<PackedSquare, SumAsIfStored>;
using MulMatArrayMatLGeneral_64f       = Product<X87Square,    SumInRegister>;
using MulTMatArrayMatLGeneral_64f      = Product<X87Square,    SumInRegister>;
using MulMatArrayTMatLGeneral_64f      = Product<X87Square,    SumInRegister>;
using MulTMatArrayTMatLGeneral_64f     = Product<X87Square,    SumInRegister>;

// A matrix by an array                          orders 3-6    other shapes
using MulMatMatArrayFast_32f           = Product<PackedSquare, SumInSingle>;
using MulTMatMatArrayFast_32f          = Product<PackedSquare, SumInSingle>;
using MulMatTMatArrayFast_32f          = Product<PackedSquare, SumInSingle>;
using MulTMatTMatArrayFast_32f         = Product<PackedSquare, SumInSingle>;
using MulMatMatArrayGeneral_32f        = Product<PackedSquare, SumInSingle>;
using MulTMatMatArrayGeneral_32f       = Product<PackedSquare, SumInSingle>;
using MulMatTMatArrayGeneral_32f       = Product<PackedSquare, SumInSingle>;
using MulTMatTMatArrayGeneral_32f      = Product<PackedSquare, SumInSingle>;
using MulMatMatArrayP_32f              = Product<PackedSquare, SumAsIfStored>;
using MulTMatMatArrayP_32f             = Product<PackedSquare, SumAsIfStored>;
using MulMatTMatArrayP_32f             = Product<PackedSquare, SumAsIfStored>;
using MulTMatTMatArrayP_32f            = Product<PackedSquare, ByColumns<SumAsIfStored>>;
using MulMatMatArrayLFast_32f          = Product<PackedSquare, SumInSingle>;
using MulTMatMatArrayLFast_32f         = Product<PackedSquare, SumInSingle>;
using MulMatTMatArrayLFast_32f         = Product<PackedSquare, SumInSingle>;
using MulTMatTMatArrayLFast_32f        = Product<PackedSquare, SumInSingle>;
using MulMatMatArrayLGeneral_32f       = Product<PackedSquare, SumInSingle>;
using MulTMatMatArrayLGeneral_32f      = Product<PackedSquare, SumInSingle>;
using MulMatTMatArrayLGeneral_32f      = Product<PackedSquare, SumInSingle>;
using MulTMatTMatArrayLGeneral_32f     = Product<PackedSquare, SumInSingle>;

using MulMatMatArrFast_64f             = Product<PackedSquare, SumInRegister>;
using MulTMatMatArrFast_64f            = Product<PackedSquare, SumInRegister>;
using MulMatTMatArrFast_64f            = Product<PackedSquare, SumInRegister>;
using MulTMatTMatArrFast_64f           = Product<X87Square,    SumInRegister>;
using MulMatMatArrayGeneral_64f        = Product<X87Square,    SumInRegister>;
using MulTMatMatArrGeneral_64f         = Product<X87Square,    SumInRegister>;
using MulMatTMatArrGeneral_64f         = Product<X87Square,    SumInRegister>;
using MulTMatTMatArrGeneral_64f        = Product<X87Square,    SumInRegister>;
using MulMatMatArrayP_64f              = Product<X87Square,    SumAsIfStored>;
using MulTMatMatArrP_64f               = Product<X87Square,    SumAsIfStored>;
using MulMatTMatArrP_64f               = Product<X87Square,    SumAsIfStored>;
using MulTMatTMatArrP_64f              = Product<X87Square,    ByColumns<SumAsIfStored>>;
using MulMatMatArrLFast_64f            = Product<PackedSquare, SumAsIfStored>;
using MulTMatMatArrLFast_64f           = Product<PackedSquare, SumAsIfStored>;
using MulMatTMatArrLFast_64f           = Product<PackedSquare, SumAsIfStored>;
using MulTMatTMatArrLFast_64f          = Product<PackedSquare, SumInRegister>;
using MulMatMatArrayLGeneral_64f       = Product<X87Square,    SumInRegister>;
using MulTMatMatArrLGeneral_64f        = Product<X87Square,    SumInRegister>;
using MulMatTMatArrLGeneral_64f        = Product<X87Square,    SumInRegister>;
using MulTMatTMatArrLGeneral_64f       = Product<X87Square,    SumInRegister>;

// Two arrays                                    orders 3-6    other shapes
using MulMatArrMatArrFast_32f          = Product<PackedSquare, SumInSingle>;
using MulTMatArrMatArrFast_32f         = Product<PackedSquare, SumInSingle>;
using MulMatArrTMatArrFast_32f         = Product<PackedSquare, SumInSingle>;
using MulTMatArrTMatArrFast_32f        = Product<PackedSquare, SumInSingle>;
using MulMatArrMatArrGeneral_32f       = Product<PackedSquare, SumInSingle>;
using MulTMatArrMatArrGeneral_32f      = Product<PackedSquare, SumInSingle>;
using MulMatArrTMatArrGeneral_32f      = Product<PackedSquare, SumInSingle>;
using MulTMatArrTMatArrGeneral_32f     = Product<PackedSquare, SumInSingle>;
using MulMatArrMatArrP_32f             = Product<PackedSquare, SumAsIfStored>;
using MulTMatArrMatArrP_32f            = Product<PackedSquare, SumAsIfStored>;
using MulMatArrTMatArrP_32f            = Product<PackedSquare, SumAsIfStored>;
using MulTMatArrTMatArrP_32f           = Product<PackedSquare, SumAsIfStored>;
using MulMatArrMatArrLFast_32f         = Product<PackedSquare, SumInSingle>;
using MulTMatArrMatArrLFast_32f        = Product<PackedSquare, SumInSingle>;
using MulMatArrTMatArrLFast_32f        = Product<PackedSquare, SumInSingle>;
using MulTMatArrTMatArrLFast_32f       = Product<PackedSquare, SumInSingle>;
using MulMatArrMatArrLGeneral_32f      = Product<PackedSquare, SumInSingle>;
using MulTMatArrMatArrLGeneral_32f     = Product<PackedSquare, SumInSingle>;
using MulMatArrTMatArrLGeneral_32f     = Product<PackedSquare, SumInSingle>;
using MulTMatArrTMatArrLGeneral_32f    = Product<PackedSquare, SumInSingle>;

using MulMatArrMatArrFast_64f          = Product<X87Square,    SumInRegister>;
using MulTMatArrMatArrFast_64f         = Product<X87Square,    SumInRegister>;
using MulMatArrTMatArrFast_64f         = Product<X87Square,    SumInRegister>;
using MulTMatArrTMatArrFast_64f        = Product<X87Square,    SumInRegister>;
using MulMatArrMatArrGeneral_64f       = Product<X87Square,    SumInRegister>;
using MulTMatArrMatArrGeneral_64f      = Product<X87Square,    SumInRegister>;
using MulMatArrTMatArrGeneral_64f      = Product<X87Square,    SumInRegister>;
using MulTMatArrTMatArrGeneral_64f     = Product<X87Square,    SumInRegister>;
using MulMatArrMatArrP_64f             = Product<X87Square,    SumAsIfStored>;
using MulTMatArrMatArrP_64f            = Product<X87Square,    SumAsIfStored>;
using MulMatArrTMatArrP_64f            = Product<X87Square,    SumAsIfStored>;
using MulTMatArrTMatArrP_64f           = Product<X87Square,    SumAsIfStored>;
using MulMatArrMatArrLFast_64f         = Product<PackedSquare, SumAsIfStored>;
using MulTMatArrMatArrLFast_64f        = Product<PackedSquare, SumAsIfStored>;
using MulMatArrTMatArrLFast_64f        = Product<PackedSquare, SumAsIfStored>;
using MulTMatArrTMatArrLFast_64f       = Product<PackedSquare, SumAsIfStored>;
using MulMatArrMatArrLGeneral_64f      = Product<X87Square,    SumInRegister>;
using MulTMatArrMatArrLGeneral_64f     = Product<X87Square,    SumInRegister>;
using MulMatArrTMatArrLGeneral_64f     = Product<X87Square,    SumInRegister>;
using MulTMatArrTMatArrLGeneral_64f    = Product<X87Square,    SumInRegister>;
// clang-format on

}  // namespace vokm::products
