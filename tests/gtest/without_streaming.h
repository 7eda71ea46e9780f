// Read before each source of GoogleTest. It leaves out the streaming of results to a network
// socket, which the suites never use. That feature alone resolves host names, and a static i386
// program that resolves them needs at run time the shared libraries of the glibc it was linked
// with: the linker warns of that, and the program could not keep the promise.
#pragma once

#include "gtest/internal/gtest-port.h"

#undef GTEST_CAN_STREAM_RESULTS_
