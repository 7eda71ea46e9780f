// The kernels of Det. All those of one element type give the same bits.
#pragma once

#include "reductions/determinant.h"

namespace vokm::reductions {

// Element by element, the 32-bit target kept some elements of order 6 in pairs of general registers
// and reloaded them through memory, and whole rows measured faster in both builds; at order 4 they
// measured slower in the DLL, and at orders 3 and 5 the same. A matrix alone of order 3 stays on
// the x87 unit: the test of its range costs more than the spills that it would save. The
// elimination of order 2 is unrolled, so that its pivot and multiplier stay in registers.
using Det = ByOrder<Expand<{.held = {.group = 2, .steps = 32},
                            .heldUpToOrder = 5,
                            .heldAtHigherOrders = {.group = 2, .steps = 4},
                            .apart = {.group = 2, .steps = 64, .stores = StoreTime::asComputed},
                            .wholeRowsFrom = 6,
                            .aloneOnSseFrom = 4}>,
                    PerObject<Eliminate>, OrderTwo::unrolled>;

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
