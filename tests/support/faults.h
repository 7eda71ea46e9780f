// Bad arguments, and the order in which an export notices them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/call.h"

namespace vokm::test {

struct Fault {
  /// nulls, count, sizes, agreement, elementPointers, innerStrides, objStrides or shifts
  std::string check;
  std::string what;
  VokResult status;
  std::function<void(Call&)> apply;
};

/// The size of the calls that the faults apply to.
inline constexpr int faultySize = 3;

/// Each way of spoiling one argument of the export. The null entries are among the first
/// `pointers` of each table.
std::vector<Fault> faultsOf(const Export& e, int pointers);

/// Expects each matching export to report, of any two faults, the one whose check comes first in
/// `order`: the names of `Fault::check` between blanks, `strides` standing for both kinds. An
/// export passes over the checks that it has no arguments for. If `elementPointers` is not named,
/// a null entry must hide no other fault.
void expectOrderOfChecks(const std::string& pattern, const std::string& order);

}  // namespace vokm::test
