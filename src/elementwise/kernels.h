// The kernels of api/elementwise.toml.
#pragma once

#include "elementwise/add_kernels.h"
#include "elementwise/sub_kernels.h"
