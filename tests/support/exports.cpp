#include "support/exports.h"

#include <gtest/gtest.h>
#include <regex.h>
#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <sstream>
#include <stdexcept>

namespace vokm::test {
namespace {

/// A row of the generated list; its texts are words between blanks.
struct Row {
  const char *name, *parameters, *operands, *agreements, *checks;
  int ordinal;
  TypedCall typedCall;
};

constexpr Row rows[] = {
#include "exports.inc"
};

Export parse(const Row& row) {
  Export e{.name = row.name, .ordinal = row.ordinal, .typedCall = row.typedCall};
  std::istringstream parameters(row.parameters), operands(row.operands), sizes(row.agreements),
      checks(row.checks);
  for (std::string word; parameters >> word;) e.parameters.push_back(word);
  for (std::string word; checks >> word;) e.checks.push_back(word);
  for (std::string a, b; sizes >> a >> b;) e.agreements.push_back({a, b});
  for (OperandInfo o; operands >> o.name >> o.code >> o.isArray >> o.isSource >> o.description >>
                      o.rows >> o.cols;) {
    e.operands.push_back(o);
  }
  return e;
}

Word wordOf(const Export& e, const std::string& parameter, Argument argument) {
  const bool isScalar = std::ranges::any_of(e.operands, [&](const OperandInfo& o) {
    return o.name == parameter && o.description == "value";
  });
  if (!isScalar) return {uint64_t(argument.integer), 4};
  if (e.elementSize() == 4) return {std::bit_cast<uint32_t>(float(argument.real)), 4};
  return {std::bit_cast<uint64_t>(argument.real), 8};
}

struct ControlWords {
  uint16_t x87;
  uint32_t sse;

  static ControlWords of(Controls c) {
    const int precision = c.x87Precision == 24 ? 0 : c.x87Precision == 53 ? 2 : 3;
    return {uint16_t(0x7F | precision << 8 | int(c.x87Rounding) << 10),
            uint32_t(0x1F80 | int(c.sseRounding) << 13 | (c.flushToZero ? 0x8040 : 0) |
                     (c.denormalsAreZero ? 0x0040 : 0))};
  }
  static ControlWords current() {
    ControlWords words{.sse = _mm_getcsr() & 0xFFC0};
    asm volatile("fnstcw %0" : "=m"(words.x87) : : "memory");
    return words;
  }
  void load() const {
    asm volatile("fldcw %0" : : "m"(x87) : "memory");
    _mm_setcsr(sse);
  }
};

bool x87StackIsEmpty() {
  uint32_t environment[7];
  asm volatile("fnstenv %0; fldenv %0" : "=m"(environment) : : "memory");
  return (environment[2] & 0xFFFF) == 0xFFFF;
}

}  // namespace

bool Export::has(const std::string& parameter) const {
  return std::ranges::find(parameters, parameter) != parameters.end();
}

const OperandInfo& Export::operand(const std::string& operandName) const {
  const auto found = std::ranges::find(operands, operandName, &OperandInfo::name);
  if (found == operands.end()) throw std::invalid_argument(name + " has no " + operandName);
  return *found;
}

const std::vector<Export>& allExports() {
  static const std::vector<Export> all = [] {
    std::vector<Export> parsed;
    for (const Row& row : rows) parsed.push_back(parse(row));
    return parsed;
  }();
  return all;
}

const Export& exportNamed(const std::string& name) {
  const auto found = std::ranges::lower_bound(allExports(), name, {}, &Export::name);
  if (found == allExports().end() || found->name != name) {
    throw std::invalid_argument("no export " + name);
  }
  return *found;
}

bool matches(const std::string& name, const std::string& pattern) {
  regex_t regex;
  if (regcomp(&regex, ("^vokm(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
    throw std::invalid_argument("bad pattern " + pattern);
  }
  const bool found = regexec(&regex, name.c_str(), 0, nullptr, 0) == 0;
  regfree(&regex);
  return found;
}

bool hasExports(const std::string& pattern) {
  return std::ranges::any_of(allExports(),
                             [&](const Export& e) { return matches(e.name, pattern); });
}

std::vector<std::string> exportsMatching(const std::string& pattern) {
  std::vector<std::string> names;
  for (const Export& e : allExports()) {
    if (matches(e.name, pattern)) names.push_back(e.name);
  }
  if (names.empty()) throw std::invalid_argument("no export matches " + pattern);
  return names;
}

VokResult callExport(const std::string& name, const std::vector<Argument>& arguments,
                     Controls controls) {
  const Export& e = exportNamed(name);
  void* const function = findSymbol(name);
  if (!function) throw std::invalid_argument("the library lacks " + name);
  if (arguments.size() != e.parameters.size()) throw std::invalid_argument("arguments of " + name);
  std::vector<Word> words;
  for (size_t i = 0; i < arguments.size(); ++i) {
    words.push_back(wordOf(e, e.parameters[i], arguments[i]));
  }

  const ControlWords ours = ControlWords::current(), wanted = ControlWords::of(controls);
  wanted.load();
  _mm_setcsr(_mm_getcsr() | controls.sseFlags);
  const int status = invoke(function, e.typedCall, words);
  const ControlWords left = ControlWords::current();
  const unsigned flagsLeft = _mm_getcsr() & 0x3F;
  ours.load();

  EXPECT_EQ(flagsLeft & controls.sseFlags, controls.sseFlags) << name << ": flags set on entry";
  EXPECT_EQ(left.x87, wanted.x87) << name;
  EXPECT_EQ(left.sse, wanted.sse) << name;
  EXPECT_TRUE(x87StackIsEmpty()) << name;
  return VokResult(status);
}

}  // namespace vokm::test
