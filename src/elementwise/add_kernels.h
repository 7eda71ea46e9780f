// The kernels of Add, and the paths that each takes.
#pragma once

#include "elementwise/sums_and_differences.h"

namespace vokm::elementwise {

// clang-format off
//                                        orders 3 to 6       other sizes
using AddVecVecFast_32f             = Add<OnX87,              InSpans<OnX87>>;
using AddVecVecGeneral_32f          = Add<OnX87,              OnX87>;
using AddVecVecP_32f                = Add<OnX87,              OnX87>;
using AddVecVecFast_64f             = Add<OnSse,              InSpans<OnX87>>;
using AddVecVecGeneral_64f          = Add<OnX87,              OnX87>;
using AddVecVecP_64f                = Add<OnX87,              OnX87>;

using AddVecArrVecFast_32f          = Add<OnX87,              OnX87>;
using AddVecArrVecGeneral_32f       = Add<OnX87,              OnX87>;
using AddVecArrVecP_32f             = Add<OnX87,              OnX87>;
using AddVecArrVecLFast_32f         = Add<OnX87,              InSpans<OnX87>>;
using AddVecArrVecLGeneral_32f      = Add<OnX87,              OnX87>;
using AddVecArrVecFast_64f          = Add<OnSse,              OnX87>;
using AddVecArrVecGeneral_64f       = Add<OnX87,              OnX87>;
using AddVecArrVecP_64f             = Add<OnX87,              OnX87>;
using AddVecArrVecLFast_64f         = Add<OnSse,              OnX87>;
using AddVecArrVecLGeneral_64f      = Add<OnX87,              OnX87>;

using AddVecArrVecArrFast_32f       = Add<OnX87,              OnX87>;
using AddVecArrVecArrGeneral_32f    = Add<OnX87,              OnX87>;
using AddVecArrVecArrP_32f          = Add<OnX87,              OnX87>;
using AddVecArrVecArrLFast_32f      = Add<OnX87,              InSpans<OnX87>>;
using AddVecArrVecArrLGeneral_32f   = Add<OnX87,              OnX87>;
using AddVecArrVecArrFast_64f       = Add<OnSse,              OnX87>;
using AddVecArrVecArrGeneral_64f    = Add<OnX87,              OnX87>;
using AddVecArrVecArrP_64f          = Add<OnX87,              OnX87>;
using AddVecArrVecArrLFast_64f      = Add<OnSse,              OnX87>;
using AddVecArrVecArrLGeneral_64f   = Add<OnX87,              OnX87>;

using AddVecConstFast_32f           = Add<InSpans<OnSse>,     InSpans<OnSse>>;
using AddVecConstGeneral_32f        = Add<OnX87,              OnX87>;
using AddVecConstP_32f              = Add<OnX87,              OnX87>;
using AddVecConstFast_64f           = Add<OnSse,              OnX87>;
using AddVecConstGeneral_64f        = Add<OnX87,              OnX87>;
using AddVecConstP_64f              = Add<OnX87,              OnX87>;

using AddVecArrConstFast_32f        = Add<OnX87,              OnX87>;
using AddVecArrConstGeneral_32f     = Add<OnX87,              OnX87>;
using AddVecArrConstP_32f           = Add<OnX87,              OnX87>;
using AddVecArrConstLFast_32f       = Add<OnX87,              OnX87>;
using AddVecArrConstLGeneral_32f    = Add<OnX87,              OnX87>;
using AddVecArrConstFast_64f        = Add<OnSse,              OnX87>;
using AddVecArrConstGeneral_64f     = Add<OnX87,              OnX87>;
using AddVecArrConstP_64f           = Add<OnX87,              OnX87>;
using AddVecArrConstLFast_64f       = Add<OnSse,              OnX87>;
using AddVecArrConstLGeneral_64f    = Add<OnX87,              OnX87>;

using AddMatMatFast_32f             = Add<OnX87,              OnX87>;
using AddMatMatGeneral_32f          = Add<OnX87,              OnX87>;
using AddMatMatP_32f                = Add<OnX87,              OnX87>;
using AddMatMatFast_64f             = Add<OnX87At6,           OnX87>;
using AddMatMatGeneral_64f          = Add<OnX87,              OnX87>;
using AddMatMatP_64f                = Add<OnX87,              OnX87>;

using AddTMatMatFast_32f            = Add<OnX87,              OnX87>;
using AddTMatMatGeneral_32f         = Add<OnX87,              OnX87>;
using AddTMatMatP_32f               = Add<StoringLast<OnX87>, OnX87>;
using AddTMatMatFast_64f            = Add<OnX87At6,           OnX87>;
using AddTMatMatGeneral_64f         = Add<OnX87,              OnX87>;
using AddTMatMatP_64f               = Add<StoringLast<OnX87>, OnX87>;

using AddTMatTMatFast_32f           = Add<OnX87,              OnX87>;
using AddTMatTMatGeneral_32f        = Add<OnX87,              OnX87>;
using AddTMatTMatP_32f              = Add<StoringLast<OnX87>, OnX87>;
using AddTMatTMatFast_64f           = Add<OnX87At6,           OnX87>;
using AddTMatTMatGeneral_64f        = Add<OnX87,              OnX87>;
using AddTMatTMatP_64f              = Add<StoringLast<OnX87>, OnX87>;

using AddMatArrMatFast_32f          = Add<OnX87,              OnX87>;
using AddMatArrMatGeneral_32f       = Add<OnX87,              OnX87>;
using AddMatArrMatP_32f             = Add<OnX87,              OnX87>;
using AddMatArrMatLFast_32f         = Add<OnX87,              OnX87>;
using AddMatArrMatLGeneral_32f      = Add<OnX87,              OnX87>;
using AddMatArrMatFast_64f          = Add<OnX87,              OnX87>;
using AddMatArrMatGeneral_64f       = Add<OnX87,              OnX87>;
using AddMatArrMatP_64f             = Add<OnX87,              OnX87>;
using AddMatArrMatLFast_64f         = Add<OnX87At6,           OnX87>;
using AddMatArrMatLGeneral_64f      = Add<OnX87,              OnX87>;

using AddTMatArrMatFast_32f         = Add<OnX87,              OnX87>;
using AddTMatArrMatGeneral_32f      = Add<OnX87,              OnX87>;
using AddTMatArrMatP_32f            = Add<OnX87,              OnX87>;
using AddTMatArrMatLFast_32f        = Add<OnX87,              OnX87>;
using AddTMatArrMatLGeneral_32f     = Add<OnX87,              OnX87>;
using AddTMatArrMatFast_64f         = Add<OnSse,              OnX87>;
using AddTMatArrMatGeneral_64f      = Add<OnX87,              OnX87>;
using AddTMatArrMatP_64f            = Add<OnX87,              OnX87>;
using AddTMatArrMatLFast_64f        = Add<OnSse,              OnX87>;
using AddTMatArrMatLGeneral_64f     = Add<OnX87,              OnX87>;

using AddMatArrTMatFast_32f         = Add<OnX87,              OnX87>;
using AddMatArrTMatGeneral_32f      = Add<OnX87,              OnX87>;
using AddMatArrTMatP_32f            = Add<OnX87,              OnX87>;
using AddMatArrTMatLFast_32f        = Add<OnX87,              OnX87>;
using AddMatArrTMatLGeneral_32f     = Add<OnX87,              OnX87>;
using AddMatArrTMatFast_64f         = Add<OnSse,              OnX87>;
using AddMatArrTMatGeneral_64f      = Add<OnX87,              OnX87>;
using AddMatArrTMatP_64f            = Add<OnX87,              OnX87>;
using AddMatArrTMatLFast_64f        = Add<OnX87,              OnX87>;
using AddMatArrTMatLGeneral_64f     = Add<OnX87,              OnX87>;

using AddTMatArrTMatFast_32f        = Add<OnX87,              OnX87>;
using AddTMatArrTMatGeneral_32f     = Add<OnX87,              OnX87>;
using AddTMatArrTMatP_32f           = Add<OnX87,              OnX87>;
using AddTMatArrTMatLFast_32f       = Add<OnX87,              OnX87>;
using AddTMatArrTMatLGeneral_32f    = Add<OnX87,              OnX87>;
using AddTMatArrTMatFast_64f        = Add<OnX87,              OnX87>;
using AddTMatArrTMatGeneral_64f     = Add<OnX87,              OnX87>;
using AddTMatArrTMatP_64f           = Add<OnX87,              OnX87>;
using AddTMatArrTMatLFast_64f       = Add<OnSse,              OnX87>;
using AddTMatArrTMatLGeneral_64f    = Add<OnX87,              OnX87>;

using AddMatArrMatArrFast_32f       = Add<OnX87,              OnX87>;
using AddMatArrMatArrGeneral_32f    = Add<OnX87,              OnX87>;
using AddMatArrMatArrP_32f          = Add<OnX87,              OnX87>;
using AddMatArrMatArrLFast_32f      = Add<OnX87,              OnX87>;
using AddMatArrMatArrLGeneral_32f   = Add<OnX87,              OnX87>;
using AddMatArrMatArrFast_64f       = Add<OnX87,              OnX87>;
using AddMatArrMatArrGeneral_64f    = Add<OnX87,              OnX87>;
using AddMatArrMatArrP_64f          = Add<OnX87,              OnX87>;
using AddMatArrMatArrLFast_64f      = Add<OnX87At6,           OnX87>;
using AddMatArrMatArrLGeneral_64f   = Add<OnX87,              OnX87>;

using AddTMatArrMatArrFast_32f      = Add<OnX87,              OnX87>;
using AddTMatArrMatArrGeneral_32f   = Add<OnX87,              OnX87>;
using AddTMatArrMatArrP_32f         = Add<StoringLast<OnX87>, OnX87>;
using AddTMatArrMatArrLFast_32f     = Add<OnX87,              OnX87>;
using AddTMatArrMatArrLGeneral_32f  = Add<OnX87,              OnX87>;
using AddTMatArrMatArrFast_64f      = Add<OnSse,              OnX87>;
using AddTMatArrMatArrGeneral_64f   = Add<OnX87,              OnX87>;
using AddTMatArrMatArrP_64f         = Add<StoringLast<OnX87>, OnX87>;
using AddTMatArrMatArrLFast_64f     = Add<OnSse,              OnX87>;
using AddTMatArrMatArrLGeneral_64f  = Add<OnX87,              OnX87>;

using AddTMatArrTMatArrFast_32f     = Add<OnX87,              OnX87>;
using AddTMatArrTMatArrGeneral_32f  = Add<OnX87,              OnX87>;
using AddTMatArrTMatArrP_32f        = Add<StoringLast<OnX87>, OnX87>;
using AddTMatArrTMatArrLFast_32f    = Add<OnX87,              OnX87>;
using AddTMatArrTMatArrLGeneral_32f = Add<OnX87,              OnX87>;
using AddTMatArrTMatArrFast_64f     = Add<OnSse,              OnX87>;
using AddTMatArrTMatArrGeneral_64f  = Add<OnX87,              OnX87>;
using AddTMatArrTMatArrP_64f        = Add<StoringLast<OnX87>, OnX87>;
using AddTMatArrTMatArrLFast_64f    = Add<OnSse,              OnX87>;
using AddTMatArrTMatArrLGeneral_64f = Add<OnX87,              OnX87>;
// clang-format on

}  // namespace vokm::elementwise
