// The kernels of LUDecomp and LUBackSubst.
#pragma once

#include "solvers/lu_decomposition.h"
#include "solvers/lu_substitution.h"

namespace vokm::solvers {

// clang-format off
//                                              dst, at orders 3 to 6     order 6, step 0
using LUDecompFast_32f          = Decomposition<Leftover::finishedRows,   Unit::x87>;
using LUDecompFast_64f          = Decomposition<Leftover::finishedRows,   Unit::sse>;
using LUDecompGeneral_32f       = Decomposition<Leftover::finishedRows,   Unit::x87>;
using LUDecompGeneral_64f       = Decomposition<Leftover::finishedRows,   Unit::x87>;
using LUDecompP_32f             = Decomposition<Leftover::nothing,        Unit::x87>;
using LUDecompP_64f             = Decomposition<Leftover::nothing,        Unit::x87>;
using LUDecompArrayFast_32f     = Decomposition<Leftover::finishedRows,   Unit::x87>;
using LUDecompArrayFast_64f     = Decomposition<Leftover::finishedRows,   Unit::sse>;
using LUDecompArrayGeneral_32f  = Decomposition<Leftover::finishedRows,   Unit::x87>;
using LUDecompArrayGeneral_64f  = Decomposition<Leftover::finishedRows,   Unit::x87>;
using LUDecompArrayP_32f        = Decomposition<Leftover::nothing,        Unit::x87>;
using LUDecompArrayP_64f        = Decomposition<Leftover::nothing,        Unit::x87>;
using LUDecompArrayLFast_32f    = Decomposition<Leftover::finishedRows,   Unit::x87>;
using LUDecompArrayLFast_64f    = Decomposition<Leftover::finishedRows,   Unit::sse>;
using LUDecompArrayLGeneral_32f = Decomposition<Leftover::finishedRows,   Unit::x87>;
using LUDecompArrayLGeneral_64f = Decomposition<Leftover::finishedRows,   Unit::x87>;

/// Four pairs of `double` systems to a check behind the gate.
template <Diagonal Form, EarlyRounding Early>
using Substitution = ByOrder<Substitute<Form, Early, {.group = 2, .steps = 4}>>;

//                                                   orders 3 to 6
using LUBackSubstFast_32f             = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstFast_64f             = Substitution<Diagonal::divisor,    EarlyRounding::order6Y1>;
using LUBackSubstGeneral_32f          = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstGeneral_64f          = Substitution<Diagonal::divisor,    EarlyRounding::backSums>;
using LUBackSubstP_32f                = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstP_64f                = Substitution<Diagonal::divisor,    EarlyRounding::none>;
using LUBackSubstVecArrayFast_32f     = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstVecArrayFast_64f     = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstVecArrayGeneral_32f  = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstVecArrayGeneral_64f  = Substitution<Diagonal::reciprocal, EarlyRounding::backSums>;
using LUBackSubstVecArrayP_32f        = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstVecArrayP_64f        = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstVecArrayLFast_32f    = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstVecArrayLFast_64f    = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstVecArrayLGeneral_32f = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstVecArrayLGeneral_64f = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstMatArrayFast_32f     = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstMatArrayFast_64f     = Substitution<Diagonal::divisor,    EarlyRounding::order6Y1>;
using LUBackSubstMatArrayGeneral_32f  = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstMatArrayGeneral_64f  = Substitution<Diagonal::divisor,    EarlyRounding::backSums>;
using LUBackSubstMatArrayP_32f        = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstMatArrayP_64f        = Substitution<Diagonal::divisor,    EarlyRounding::none>;
using LUBackSubstMatArrayLFast_32f    = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstMatArrayLFast_64f    = Substitution<Diagonal::divisor,    EarlyRounding::order6Y1>;
using LUBackSubstMatArrayLGeneral_32f = Substitution<Diagonal::reciprocal, EarlyRounding::none>;
using LUBackSubstMatArrayLGeneral_64f = Substitution<Diagonal::divisor,    EarlyRounding::none>;
// clang-format on

}  // namespace vokm::solvers
