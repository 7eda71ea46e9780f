// Every export, as the signature tables describe it, and the means of calling one by name.
#pragma once

#include <vokm.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/library.h"

namespace vokm::test {

struct OperandInfo {
  std::string name;
  char code;  // v, m, t or c
  bool isArray;
  bool isSource;
  std::string description;  // S, P, L, value, packed, indices, constindices, work or pivots
  std::string rows, cols;   // as stored: the name of a size, or a number
};

struct Export {
  std::string name;
  std::vector<std::string> parameters;
  std::vector<OperandInfo> operands;
  std::vector<std::array<std::string, 2>> agreements;
  std::vector<std::string> checks;
  int ordinal;
  TypedCall typedCall;

  int elementSize() const { return name.find("_32f") != name.npos ? 4 : 8; }
  bool has(const std::string& parameter) const;
  const OperandInfo& operand(const std::string& operandName) const;
};

const std::vector<Export>& allExports();
const Export& exportNamed(const std::string& name);

/// Whether a regular expression matches the whole name, less its "vokm".
bool matches(const std::string& name, const std::string& pattern);

/// The names that match, as in `exportsMatching("Add_mam_32f(_L)?")`. None is an error.
std::vector<std::string> exportsMatching(const std::string& pattern);
/// Whether the library was built with the exports that match, as VOKM_TABLES may leave some out.
bool hasExports(const std::string& pattern);

enum class Rounding { nearest, down, up, towardZero };

/// The floating-point controls for the duration of one call. The default is that of Windows.
struct Controls {
  int x87Precision = 53;  // 24, 53 or 64
  Rounding x87Rounding = Rounding::nearest;
  Rounding sseRounding = Rounding::nearest;
  bool flushToZero = false;       // of SSE results and operands
  bool denormalsAreZero = false;  // of SSE operands only
  unsigned sseFlags = 0;          // exception flags already set on entry; they must stay set
};

/// An integer, a pointer or a scalar of the element type.
struct Argument {
  Argument(int x = 0) : integer(x), real(x) {}
  Argument(double x) : real(x) {}
  Argument(const void* pointer) : integer(reinterpret_cast<intptr_t>(pointer)) {}

  intptr_t integer = 0;
  double real = 0;
};

/// Calls an export, and expects it to leave the controls and the x87 stack as it found them.
VokResult callExport(const std::string& name, const std::vector<Argument>& arguments,
                     Controls controls = {});

}  // namespace vokm::test
