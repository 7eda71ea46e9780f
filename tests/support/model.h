// What an operation means, in plain mathematics. The sweeps hold every export to its model.
#pragma once

#include <string>

#include "support/call.h"

namespace vokm::test {

struct Model {
  /// The exports that it describes, as for `exportsMatching`.
  std::string pattern;
  /// Checks object k of the results, after a call that returned `vokOk`.
  void (*verify)(const Call& call, int k);
  /// Replaces the random sources of object k, where the operation needs special ones.
  void (*prepare)(Call& call, int k) = nullptr;
};

/// For a variable at namespace scope: `const bool add = addModel({"Add_.*", ...});`
bool addModel(Model model);

/// It is an error if there is not exactly one.
const Model& modelOf(const std::string& name);

}  // namespace vokm::test
