// The kernel that a call reaches, and so its rounding, depends on whether its elements are
// adjacent.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/call.h"

namespace vokm::test {

/// Elements reached by pointers always count as scattered.
enum class Spacing { adjacent, scattered, either };

/// Each matching export with a layout for each kernel of that spacing.
inline std::vector<std::pair<std::string, Layout>> kernelsMatching(const std::string& pattern,
                                                                   Spacing spacing) {
  std::vector<std::pair<std::string, Layout>> all;
  for (const std::string& name : exportsMatching(pattern)) {
    if (spacing != Spacing::scattered && !name.ends_with("_P")) {
      all.emplace_back(name, layouts::packed);
    }
    if (spacing != Spacing::adjacent) all.emplace_back(name, layouts::strided);
  }
  return all;
}

}  // namespace vokm::test
