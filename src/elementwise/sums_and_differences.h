// Add and Sub: each element is one addition or subtraction. Their kernels differ only in the unit
// that rounds it, and under the default controls the two units give the same bits.
#pragma once

#include "core/elementwise.h"

namespace vokm::elementwise {

/// The path that is `OnX87` at order 6, and `OnSse` at the orders 3 to 5.
using OnX87At6 = AtOrder<6, OnX87, OnSse>;

template <class Small, class Other>
using Add = MapByOrder<Plus, Small, Other>;

template <class Small, class Other>
using Sub = MapByOrder<Minus, Small, Other>;

template <class Small, class Other>
using SubFromConst = MapByOrder<MinusReversed, Small, Other>;

}  // namespace vokm::elementwise
