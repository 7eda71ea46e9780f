// The kernels of Sub, and the paths that each takes.
#pragma once

#include "elementwise/sums_and_differences.h"

namespace vokm::elementwise {

// clang-format off
//                                      sizes 3 to 6     other sizes
using SubVecVecFast_32f           = Sub<OnX87,           InBlocks<OnX87>>;
using SubVecVecGeneral_32f        = Sub<OnX87,           OnX87>;
using SubVecVecP_32f              = Sub<OnX87,           OnX87>;
using SubVecVecFast_64f           = Sub<OnSse,           InBlocks<OnX87>>;
using SubVecVecGeneral_64f        = Sub<OnX87,           OnX87>;
using SubVecVecP_64f              = Sub<OnX87,           OnX87>;

using SubVecArrVecFast_32f        = Sub<OnX87,           OnX87>;
using SubVecArrVecGeneral_32f     = Sub<OnX87,           OnX87>;
using SubVecArrVecP_32f           = Sub<OnX87,           OnX87>;
using SubVecArrVecLFast_32f       = Sub<OnX87,           InBlocks<OnX87>>;
using SubVecArrVecLGeneral_32f    = Sub<OnX87,           OnX87>;
using SubVecArrVecFast_64f        = Sub<OnSse,           OnX87>;
using SubVecArrVecGeneral_64f     = Sub<OnX87,           OnX87>;
using SubVecArrVecP_64f           = Sub<OnX87,           OnX87>;
using SubVecArrVecLFast_64f       = Sub<OnSse,           OnX87>;
using SubVecArrVecLGeneral_64f    = Sub<OnX87,           OnX87>;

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
using SubVecArrVecArrLFast_32f    = Sub<OnX87,           InBlocks<OnX87>>;
using SubVecArrVecArrLGeneral_32f = Sub<OnX87,           OnX87>;
using SubVecArrVecArrFast_64f     = Sub<OnSse,           OnX87>;
using SubVecArrVecArrGeneral_64f  = Sub<OnX87,           OnX87>;
using SubVecArrVecArrP_64f        = Sub<OnX87,           OnX87>;
using SubVecArrVecArrLFast_64f    = Sub<OnSse,           OnX87>;
using SubVecArrVecArrLGeneral_64f = Sub<OnX87,           OnX87>;

using SubVecConstFast_32f         = Sub<InBlocks<OnSse>, InBlocks<OnSse>>;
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
using SubMamLFast_32f             = Sub<OnX87,           OnX87>;
using SubMamLGeneral_32f          = Sub<OnX87,           OnX87>;
using SubMamFast_64f              = Sub<OnX87,           OnX87>;
using SubMamGeneral_64f           = Sub<OnX87,           OnX87>;
using SubMamP_64f                 = Sub<OnX87,           OnX87>;
using SubMamLFast_64f             = Sub<OnSse,           OnX87>;
using SubMamLGeneral_64f          = Sub<OnX87,           OnX87>;

using SubTamFast_32f              = Sub<OnX87,           OnX87>;
using SubTamGeneral_32f           = Sub<OnX87,           OnX87>;
using SubTamP_32f                 = Sub<OnX87,           OnX87>;
using SubTamLFast_32f             = Sub<OnX87,           OnX87>;
using SubTamLGeneral_32f          = Sub<OnX87,           OnX87>;
using SubTamFast_64f              = Sub<OnSse,           OnX87>;
using SubTamGeneral_64f           = Sub<OnX87,           OnX87>;
using SubTamP_64f                 = Sub<OnX87,           OnX87>;
using SubTamLFast_64f             = Sub<OnSse,           OnX87>;
using SubTamLGeneral_64f          = Sub<OnX87,           OnX87>;

using SubMatFast_32f              = Sub<OnX87,           OnX87>;
using SubMatGeneral_32f           = Sub<OnX87,           OnX87>;
using SubMatP_32f                 = Sub<OnX87,           OnX87>;
using SubMatLFast_32f             = Sub<OnX87,           OnX87>;
using SubMatLGeneral_32f          = Sub<OnX87,           OnX87>;
using SubMatFast_64f              = Sub<OnSse,           OnX87>;
using SubMatGeneral_64f           = Sub<OnX87,           OnX87>;
using SubMatP_64f                 = Sub<OnX87,           OnX87>;
using SubMatLFast_64f             = Sub<OnSse,           OnX87>;
using SubMatLGeneral_64f          = Sub<OnX87,           OnX87>;

using SubTatFast_32f              = Sub<OnX87,           OnX87>;
using SubTatGeneral_32f           = Sub<OnX87,           OnX87>;
using SubTatP_32f                 = Sub<OnX87,           OnX87>;
using SubTatLFast_32f             = Sub<OnX87,           OnX87>;
using SubTatLGeneral_32f          = Sub<OnX87,           OnX87>;
using SubTatFast_64f              = Sub<OnX87,           OnX87>;
using SubTatGeneral_64f           = Sub<OnX87,           OnX87>;
using SubTatP_64f                 = Sub<OnX87,           OnX87>;
using SubTatLFast_64f             = Sub<OnSse,           OnX87>;
using SubTatLGeneral_64f          = Sub<OnX87,           OnX87>;

using SubMmaFast_32f              = Sub<OnX87,           OnX87>;
using SubMmaGeneral_32f           = Sub<OnX87,           OnX87>;
using SubMmaP_32f                 = Sub<OnX87,           OnX87>;
using SubMmaLFast_32f             = Sub<OnX87,           OnX87>;
using SubMmaLGeneral_32f          = Sub<OnX87,           OnX87>;
using SubMmaFast_64f              = Sub<OnSse,           OnX87>;
using SubMmaGeneral_64f           = Sub<OnX87,           OnX87>;
using SubMmaP_64f                 = Sub<OnX87,           OnX87>;
using SubMmaLFast_64f             = Sub<OnSse,           OnX87>;
using SubMmaLGeneral_64f          = Sub<OnX87,           OnX87>;

using SubTmaFast_32f              = Sub<OnX87,           OnX87>;
using SubTmaGeneral_32f           = Sub<OnX87,           OnX87>;
using SubTmaP_32f                 = Sub<OnX87,           OnX87>;
using SubTmaLFast_32f             = Sub<OnX87,           OnX87>;
using SubTmaLGeneral_32f          = Sub<OnX87,           OnX87>;
using SubTmaFast_64f              = Sub<OnSse,           OnX87>;
using SubTmaGeneral_64f           = Sub<OnX87,           OnX87>;
using SubTmaP_64f                 = Sub<OnX87,           OnX87>;
using SubTmaLFast_64f             = Sub<OnSse,           OnX87>;
using SubTmaLGeneral_64f          = Sub<OnX87,           OnX87>;

using SubMtaFast_32f              = Sub<OnX87,           OnX87>;
using SubMtaGeneral_32f           = Sub<OnX87,           OnX87>;
using SubMtaP_32f                 = Sub<OnX87,           OnX87>;
using SubMtaLFast_32f             = Sub<OnX87,           OnX87>;
using SubMtaLGeneral_32f          = Sub<OnX87,           OnX87>;
using SubMtaFast_64f              = Sub<OnSse,           OnX87>;
using SubMtaGeneral_64f           = Sub<OnX87,           OnX87>;
using SubMtaP_64f                 = Sub<OnX87,           OnX87>;
using SubMtaLFast_64f             = Sub<OnSse,           OnX87>;
using SubMtaLGeneral_64f          = Sub<OnX87,           OnX87>;

using SubTtaFast_32f              = Sub<OnX87,           OnX87>;
using SubTtaGeneral_32f           = Sub<OnX87,           OnX87>;
using SubTtaP_32f                 = Sub<OnX87,           OnX87>;
using SubTtaLFast_32f             = Sub<OnX87,           OnX87>;
using SubTtaLGeneral_32f          = Sub<OnX87,           OnX87>;
using SubTtaFast_64f              = Sub<OnSse,           OnX87>;
using SubTtaGeneral_64f           = Sub<OnX87,           OnX87>;
using SubTtaP_64f                 = Sub<OnX87,           OnX87>;
using SubTtaLFast_64f             = Sub<OnSse,           OnX87>;
using SubTtaLGeneral_64f          = Sub<OnX87,           OnX87>;

using SubMamaFast_32f             = Sub<OnX87,           OnX87>;
using SubMamaGeneral_32f          = Sub<OnX87,           OnX87>;
using SubMamaP_32f                = Sub<OnX87,           OnX87>;
using SubMamaLFast_32f            = Sub<OnX87,           OnX87>;
using SubMamaLGeneral_32f         = Sub<OnX87,           OnX87>;
using SubMamaFast_64f             = Sub<OnX87,           OnX87>;
using SubMamaGeneral_64f          = Sub<OnX87,           OnX87>;
using SubMamaP_64f                = Sub<OnX87,           OnX87>;
using SubMamaLFast_64f            = Sub<OnSse,           OnX87>;
using SubMamaLGeneral_64f         = Sub<OnX87,           OnX87>;

using SubTamaFast_32f             = Sub<OnX87,           OnX87>;
using SubTamaGeneral_32f          = Sub<OnX87,           OnX87>;
using SubTamaP_32f                = Sub<OnX87,           OnX87>;
using SubTamaLFast_32f            = Sub<OnX87,           OnX87>;
using SubTamaLGeneral_32f         = Sub<OnX87,           OnX87>;
using SubTamaFast_64f             = Sub<OnSse,           OnX87>;
using SubTamaGeneral_64f          = Sub<OnX87,           OnX87>;
using SubTamaP_64f                = Sub<OnX87,           OnX87>;
using SubTamaLFast_64f            = Sub<OnSse,           OnX87>;
using SubTamaLGeneral_64f         = Sub<OnX87,           OnX87>;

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
using SubTataLFast_32f            = Sub<OnX87,           OnX87>;
using SubTataLGeneral_32f         = Sub<OnX87,           OnX87>;
using SubTataFast_64f             = Sub<OnSse,           OnX87>;
using SubTataGeneral_64f          = Sub<OnX87,           OnX87>;
using SubTataP_64f                = Sub<OnX87,           OnX87>;
using SubTataLFast_64f            = Sub<OnSse,           OnX87>;
using SubTataLGeneral_64f         = Sub<OnX87,           OnX87>;
// clang-format on

// clang-format off
//                                              sizes 3 to 6     other sizes
using SubConstVecFast_32f        = SubFromConst<InBlocks<OnSse>, InBlocks<OnSse>>;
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
