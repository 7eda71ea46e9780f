// The kernels of Sub, and the paths that each takes. A layout kernel defined as a single-object
// kernel computes each object of its arrays with that kernel, so the two round alike at every size.
#pragma once

#include "elementwise/sums_and_differences.h"

namespace vokm::elementwise {

// clang-format off
//                                      orders 3 to 6    other sizes
using SubVecVecFast_32f           = Sub<OnX87,           InSpans<OnX87>>;
using SubVecVecGeneral_32f        = Sub<OnX87,           OnX87>;
using SubVecVecP_32f              = Sub<OnX87,           OnX87>;
using SubVecVecFast_64f           = Sub<OnSse,           InSpans<OnX87>>;
using SubVecVecGeneral_64f        = Sub<OnX87,           OnX87>;
using SubVecVecP_64f              = Sub<OnX87,           OnX87>;

using SubVecArrVecFast_32f        = Sub<OnX87,           OnX87>;
using SubVecArrVecGeneral_32f     = Sub<OnX87,           OnX87>;
using SubVecArrVecP_32f           = Sub<OnX87,           OnX87>;
using SubVecArrVecLFast_32f       = SubVecVecFast_32f;
using SubVecArrVecLGeneral_32f    = SubVecVecGeneral_32f;
using SubVecArrVecFast_64f        = Sub<OnSse,           OnX87>;
using SubVecArrVecGeneral_64f     = Sub<OnX87,           OnX87>;
using SubVecArrVecP_64f           = Sub<OnX87,           OnX87>;
using SubVecArrVecLFast_64f       = Sub<OnSse,           OnX87>;
using SubVecArrVecLGeneral_64f    = SubVecVecGeneral_64f;

using SubVecVecArrFast_32f        = Sub<OnX87,           OnX87>;
using SubVecVecArrGeneral_32f     = Sub<OnX87,           OnX87>;
using SubVecVecArrP_32f           = Sub<OnX87,           OnX87>;
using SubVecVecArrLFast_32f       = Sub<OnX87,           OnX87>;
using SubVecVecArrLGeneral_32f    = Sub<OnX87,           OnX87>;
using SubVecVecArrFast_64f        = Sub<OnSse,           OnX87>;
using SubVecVecArrGeneral_64f     = Sub<OnX87,           OnX87>;
using SubVecVecArrP_64f           = Sub<OnX87,           OnX87>;
using SubVecVecArrLFast_64f       = Sub<OnSse,           OnX87>;
using SubVecVecArrLGeneral_64f    = Sub<OnX87,           OnX87>;

using SubVecArrVecArrFast_32f     = Sub<OnX87,           OnX87>;
using SubVecArrVecArrGeneral_32f  = Sub<OnX87,           OnX87>;
using SubVecArrVecArrP_32f        = Sub<OnX87,           OnX87>;
using SubVecArrVecArrLFast_32f    = SubVecVecFast_32f;
using SubVecArrVecArrLGeneral_32f = SubVecVecGeneral_32f;
using SubVecArrVecArrFast_64f     = Sub<OnSse,           OnX87>;
using SubVecArrVecArrGeneral_64f  = Sub<OnX87,           OnX87>;
using SubVecArrVecArrP_64f        = Sub<OnX87,           OnX87>;
using SubVecArrVecArrLFast_64f    = Sub<OnSse,           OnX87>;
using SubVecArrVecArrLGeneral_64f = SubVecVecGeneral_64f;

using SubVecConstFast_32f         = Sub<InSpans<OnSse>,  InSpans<OnSse>>;
using SubVecConstGeneral_32f      = Sub<OnX87,           OnX87>;
using SubVecConstP_32f            = Sub<OnX87,           OnX87>;
using SubVecConstFast_64f         = Sub<OnSse,           OnX87>;
using SubVecConstGeneral_64f      = Sub<OnX87,           OnX87>;
using SubVecConstP_64f            = Sub<OnX87,           OnX87>;

using SubVecArrConstFast_32f      = Sub<OnX87,           OnX87>;
using SubVecArrConstGeneral_32f   = Sub<OnX87,           OnX87>;
using SubVecArrConstP_32f         = Sub<OnX87,           OnX87>;
using SubVecArrConstLFast_32f     = Sub<OnX87,           OnX87>;
using SubVecArrConstLGeneral_32f  = Sub<OnX87,           OnX87>;
using SubVecArrConstFast_64f      = Sub<OnSse,           OnX87>;
using SubVecArrConstGeneral_64f   = Sub<OnX87,           OnX87>;
using SubVecArrConstP_64f         = Sub<OnX87,           OnX87>;
using SubVecArrConstLFast_64f     = Sub<OnSse,           OnX87>;
using SubVecArrConstLGeneral_64f  = Sub<OnX87,           OnX87>;

using SubMatMatFast_32f           = Sub<OnX87,           OnX87>;
using SubMatMatGeneral_32f        = Sub<OnX87,           OnX87>;
using SubMatMatP_32f              = Sub<OnX87,           OnX87>;
using SubMatMatFast_64f           = Sub<OnSse,           OnX87>;
using SubMatMatGeneral_64f        = Sub<OnX87,           OnX87>;
using SubMatMatP_64f              = Sub<OnX87,           OnX87>;

using SubTMatMatFast_32f          = Sub<OnX87,           OnX87>;
using SubTMatMatGeneral_32f       = Sub<OnX87,           OnX87>;
using SubTMatMatP_32f             = Sub<OnX87,           OnX87>;
using SubTMatMatFast_64f          = Sub<OnSse,           OnX87>;
using SubTMatMatGeneral_64f       = Sub<OnX87,           OnX87>;
using SubTMatMatP_64f             = Sub<OnX87,           OnX87>;

using SubMatTMatFast_32f          = Sub<OnX87,           OnX87>;
using SubMatTMatGeneral_32f       = Sub<OnX87,           OnX87>;
using SubMatTMatP_32f             = Sub<OnX87,           OnX87>;
using SubMatTMatFast_64f          = Sub<OnSse,           OnX87>;
using SubMatTMatGeneral_64f       = Sub<OnX87,           OnX87>;
using SubMatTMatP_64f             = Sub<OnX87,           OnX87>;

using SubTMatTMatFast_32f         = Sub<OnX87,           OnX87>;
using SubTMatTMatGeneral_32f      = Sub<OnX87,           OnX87>;
using SubTMatTMatP_32f            = Sub<OnX87,           OnX87>;
using SubTMatTMatFast_64f         = Sub<OnSse,           OnX87>;
using SubTMatTMatGeneral_64f      = Sub<OnX87,           OnX87>;
using SubTMatTMatP_64f            = Sub<OnX87,           OnX87>;

using SubMamFast_32f              = Sub<OnX87,           OnX87>;
using SubMamGeneral_32f           = Sub<OnX87,           OnX87>;
using SubMamP_32f                 = Sub<OnX87,           OnX87>;
using SubMamLFast_32f             = SubMatMatFast_32f;
using SubMamLGeneral_32f          = SubMatMatGeneral_32f;
using SubMamFast_64f              = Sub<OnX87,           OnX87>;
using SubMamGeneral_64f           = Sub<OnX87,           OnX87>;
using SubMamP_64f                 = Sub<OnX87,           OnX87>;
using SubMamLFast_64f             = SubMatMatFast_64f;
using SubMamLGeneral_64f          = SubMatMatGeneral_64f;

using SubTamFast_32f              = Sub<OnX87,           OnX87>;
using SubTamGeneral_32f           = Sub<OnX87,           OnX87>;
using SubTamP_32f                 = Sub<OnX87,           OnX87>;
using SubTamLFast_32f             = SubTMatMatFast_32f;
using SubTamLGeneral_32f          = SubTMatMatGeneral_32f;
using SubTamFast_64f              = Sub<OnSse,           OnX87>;
using SubTamGeneral_64f           = Sub<OnX87,           OnX87>;
using SubTamP_64f                 = Sub<OnX87,           OnX87>;
using SubTamLFast_64f             = Sub<OnSse,           OnX87>;
using SubTamLGeneral_64f          = SubTMatMatGeneral_64f;

using SubMatFast_32f              = Sub<OnX87,           OnX87>;
using SubMatGeneral_32f           = Sub<OnX87,           OnX87>;
using SubMatP_32f                 = Sub<OnX87,           OnX87>;
using SubMatLFast_32f             = SubMatTMatFast_32f;
using SubMatLGeneral_32f          = SubMatTMatGeneral_32f;
using SubMatFast_64f              = Sub<OnSse,           OnX87>;
using SubMatGeneral_64f           = Sub<OnX87,           OnX87>;
using SubMatP_64f                 = Sub<OnX87,           OnX87>;
using SubMatLFast_64f             = SubMatTMatFast_64f;
using SubMatLGeneral_64f          = SubMatTMatGeneral_64f;

using SubTatFast_32f              = Sub<OnX87,           OnX87>;
using SubTatGeneral_32f           = Sub<OnX87,           OnX87>;
using SubTatP_32f                 = Sub<OnX87,           OnX87>;
using SubTatLFast_32f             = SubTMatTMatFast_32f;
using SubTatLGeneral_32f          = SubTMatTMatGeneral_32f;
using SubTatFast_64f              = Sub<OnX87,           OnX87>;
using SubTatGeneral_64f           = Sub<OnX87,           OnX87>;
using SubTatP_64f                 = Sub<OnX87,           OnX87>;
using SubTatLFast_64f             = Sub<OnSse,           OnX87>;
using SubTatLGeneral_64f          = SubTMatTMatGeneral_64f;

using SubMmaFast_32f              = Sub<OnX87,           OnX87>;
using SubMmaGeneral_32f           = Sub<OnX87,           OnX87>;
using SubMmaP_32f                 = Sub<OnX87,           OnX87>;
using SubMmaLFast_32f             = SubMatMatFast_32f;
using SubMmaLGeneral_32f          = SubMatMatGeneral_32f;
using SubMmaFast_64f              = Sub<OnSse,           OnX87>;
using SubMmaGeneral_64f           = Sub<OnX87,           OnX87>;
using SubMmaP_64f                 = Sub<OnX87,           OnX87>;
using SubMmaLFast_64f             = SubMatMatFast_64f;
using SubMmaLGeneral_64f          = SubMatMatGeneral_64f;

using SubTmaFast_32f              = Sub<OnX87,           OnX87>;
using SubTmaGeneral_32f           = Sub<OnX87,           OnX87>;
using SubTmaP_32f                 = Sub<OnX87,           OnX87>;
using SubTmaLFast_32f             = SubTMatMatFast_32f;
using SubTmaLGeneral_32f          = SubTMatMatGeneral_32f;
using SubTmaFast_64f              = Sub<OnSse,           OnX87>;
using SubTmaGeneral_64f           = Sub<OnX87,           OnX87>;
using SubTmaP_64f                 = Sub<OnX87,           OnX87>;
using SubTmaLFast_64f             = SubTMatMatFast_64f;
using SubTmaLGeneral_64f          = SubTMatMatGeneral_64f;

using SubMtaFast_32f              = Sub<OnX87,           OnX87>;
using SubMtaGeneral_32f           = Sub<OnX87,           OnX87>;
using SubMtaP_32f                 = Sub<OnX87,           OnX87>;
using SubMtaLFast_32f             = SubMatTMatFast_32f;
using SubMtaLGeneral_32f          = SubMatTMatGeneral_32f;
using SubMtaFast_64f              = Sub<OnSse,           OnX87>;
using SubMtaGeneral_64f           = Sub<OnX87,           OnX87>;
using SubMtaP_64f                 = Sub<OnX87,           OnX87>;
using SubMtaLFast_64f             = Sub<OnSse,           OnX87>;
using SubMtaLGeneral_64f          = SubMatTMatGeneral_64f;

using SubTtaFast_32f              = Sub<OnX87,           OnX87>;
using SubTtaGeneral_32f           = Sub<OnX87,           OnX87>;
using SubTtaP_32f                 = Sub<OnX87,           OnX87>;
using SubTtaLFast_32f             = SubTMatTMatFast_32f;
using SubTtaLGeneral_32f          = SubTMatTMatGeneral_32f;
using SubTtaFast_64f              = Sub<OnSse,           OnX87>;
using SubTtaGeneral_64f           = Sub<OnX87,           OnX87>;
using SubTtaP_64f                 = Sub<OnX87,           OnX87>;
using SubTtaLFast_64f             = Sub<OnSse,           OnX87>;
using SubTtaLGeneral_64f          = SubTMatTMatGeneral_64f;

using SubMamaFast_32f             = Sub<OnX87,           OnX87>;
using SubMamaGeneral_32f          = Sub<OnX87,           OnX87>;
using SubMamaP_32f                = Sub<OnX87,           OnX87>;
using SubMamaLFast_32f            = SubMatMatFast_32f;
using SubMamaLGeneral_32f         = SubMatMatGeneral_32f;
using SubMamaFast_64f             = Sub<OnX87,           OnX87>;
using SubMamaGeneral_64f          = Sub<OnX87,           OnX87>;
using SubMamaP_64f                = Sub<OnX87,           OnX87>;
using SubMamaLFast_64f            = SubMatMatFast_64f;
using SubMamaLGeneral_64f         = SubMatMatGeneral_64f;

using SubTamaFast_32f             = Sub<OnX87,           OnX87>;
using SubTamaGeneral_32f          = Sub<OnX87,           OnX87>;
using SubTamaP_32f                = Sub<OnX87,           OnX87>;
using SubTamaLFast_32f            = SubTMatMatFast_32f;
using SubTamaLGeneral_32f         = SubTMatMatGeneral_32f;
using SubTamaFast_64f             = Sub<OnSse,           OnX87>;
using SubTamaGeneral_64f          = Sub<OnX87,           OnX87>;
using SubTamaP_64f                = Sub<OnX87,           OnX87>;
using SubTamaLFast_64f            = SubTMatMatFast_64f;
using SubTamaLGeneral_64f         = SubTMatMatGeneral_64f;

using SubMataFast_32f             = Sub<OnX87,           OnX87>;
using SubMataGeneral_32f          = Sub<OnX87,           OnX87>;
using SubMataP_32f                = Sub<OnX87,           OnX87>;
using SubMataLFast_32f            = Sub<OnX87,           OnX87>;
using SubMataLGeneral_32f         = Sub<OnX87,           OnX87>;
using SubMataFast_64f             = Sub<OnSse,           OnX87>;
using SubMataGeneral_64f          = Sub<OnX87,           OnX87>;
using SubMataP_64f                = Sub<OnX87,           OnX87>;
using SubMataLFast_64f            = Sub<OnX87,           OnX87>;
using SubMataLGeneral_64f         = Sub<OnX87,           OnX87>;

using SubTataFast_32f             = Sub<OnX87,           OnX87>;
using SubTataGeneral_32f          = Sub<OnX87,           OnX87>;
using SubTataP_32f                = Sub<OnX87,           OnX87>;
using SubTataLFast_32f            = SubTMatTMatFast_32f;
using SubTataLGeneral_32f         = SubTMatTMatGeneral_32f;
using SubTataFast_64f             = Sub<OnSse,           OnX87>;
using SubTataGeneral_64f          = Sub<OnX87,           OnX87>;
using SubTataP_64f                = Sub<OnX87,           OnX87>;
using SubTataLFast_64f            = Sub<OnSse,           OnX87>;
using SubTataLGeneral_64f         = SubTMatTMatGeneral_64f;
// clang-format on

// clang-format off
//                                              orders 3 to 6    other sizes
using SubConstVecFast_32f        = SubFromConst<InSpans<OnSse>,  InSpans<OnSse>>;
using SubConstVecGeneral_32f     = SubFromConst<OnX87,           OnX87>;
using SubConstVecP_32f           = SubFromConst<OnX87,           OnX87>;
using SubConstVecFast_64f        = SubFromConst<OnSse,           OnX87>;
using SubConstVecGeneral_64f     = SubFromConst<OnX87,           OnX87>;
using SubConstVecP_64f           = SubFromConst<OnX87,           OnX87>;

using SubConstVecArrFast_32f     = SubFromConst<OnX87,           OnX87>;
using SubConstVecArrGeneral_32f  = SubFromConst<OnX87,           OnX87>;
using SubConstVecArrP_32f        = SubFromConst<OnX87,           OnX87>;
using SubConstVecArrLFast_32f    = SubFromConst<OnX87,           OnX87>;
using SubConstVecArrLGeneral_32f = SubFromConst<OnX87,           OnX87>;
using SubConstVecArrFast_64f     = SubFromConst<OnSse,           OnX87>;
using SubConstVecArrGeneral_64f  = SubFromConst<OnX87,           OnX87>;
using SubConstVecArrP_64f        = SubFromConst<OnX87,           OnX87>;
using SubConstVecArrLFast_64f    = SubFromConst<OnSse,           OnX87>;
using SubConstVecArrLGeneral_64f = SubFromConst<OnX87,           OnX87>;
// clang-format on

}  // namespace vokm::elementwise
