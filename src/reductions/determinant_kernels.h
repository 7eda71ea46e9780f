// The kernels of Det. All those of one element type give the same bits.
#pragma once

#include "reductions/determinant.h"

namespace vokm::reductions {

// clang-format off
using DetFast_32f          = Det;
using DetFast_64f          = Det;
using DetGeneral_32f       = Det;
using DetGeneral_64f       = Det;
using DetP_32f             = Det;
using DetP_64f             = Det;
using DetArrayFast_32f     = Det;
using DetArrayFast_64f     = Det;
using DetArrayGeneral_32f  = Det;
using DetArrayGeneral_64f  = Det;
using DetArrayP_32f        = Det;
using DetArrayP_64f        = Det;
using DetArrayLFast_32f    = Det;
using DetArrayLFast_64f    = Det;
using DetArrayLGeneral_32f = Det;
using DetArrayLGeneral_64f = Det;
// clang-format on

}  // namespace vokm::reductions
