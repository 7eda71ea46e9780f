// The kernels of Invert.
#pragma once

#include "inverse/blocks.h"
#include "inverse/invert.h"
#include "inverse/shared_minors.h"

namespace vokm::inverse {

// clang-format off
//                                     orders 3 to 6          the search for pivots at other orders
using InvertFast_32f          = Invert<BySharedMinors,        RunningMaximum::exact>;
using InvertGeneral_32f       = Invert<BySharedMinors,        RunningMaximum::exact>;
using InvertP_32f             = Invert<BySharedMinors,        RunningMaximum::exact>;
using InvertArrayFast_32f     = Invert<BySharedMinors,        RunningMaximum::exact>;
using InvertArrayGeneral_32f  = Invert<BySharedMinors,        RunningMaximum::exact>;
using InvertArrayP_32f        = Invert<BySharedMinors,        RunningMaximum::exact>;
using InvertArrayLFast_32f    = Invert<BySharedMinors,        RunningMaximum::exact>;
using InvertArrayLGeneral_32f = Invert<BySharedMinors,        RunningMaximum::exact>;
using InvertFast_64f          = Invert<ByBlocks<EpsilonTest>, RunningMaximum::roundedToSingle>;
using InvertGeneral_64f       = Invert<BySharedMinors,        RunningMaximum::exact>;
using InvertP_64f             = Invert<BySharedMinors,        RunningMaximum::exact>;
using InvertArrayFast_64f     = Invert<ByBlocks<EpsilonTest>, RunningMaximum::roundedToSingle>;
using InvertArrayGeneral_64f  = Invert<BySharedMinors,        RunningMaximum::roundedToSingle>;
using InvertArrayP_64f        = Invert<BySharedMinors,        RunningMaximum::roundedToSingle>;
using InvertArrayLFast_64f    = Invert<ByBlocks<BandTest>,    RunningMaximum::roundedToSingle>;
using InvertArrayLGeneral_64f = Invert<BySharedMinors,        RunningMaximum::roundedToSingle>;
// clang-format on

}  // namespace vokm::inverse
