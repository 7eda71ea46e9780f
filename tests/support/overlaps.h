// The overlaps of `dst` with a source that the element-by-element operations promise.
#pragma once

#include <string>

#include "support/call.h"

namespace vokm::test {

/// Expects each matching export to give the bits of a separate `dst` when `dst` is described
/// exactly like a source, for every untransposed source that has as many objects.
void expectInPlaceOnPlainSources(const std::string& pattern);

/// Runs a call on contiguous vectors with `source` all ones and `dst` one element above it, and
/// gives `dst`. Only a loop that stores each element before it reads the next feeds results back.
Dense runOneElementAbove(Call& call, const std::string& source);

}  // namespace vokm::test
