#include "support/faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace vokm::test {

std::vector<Fault> faultsOf(const Export& e, int pointers) {
  std::vector<Fault> faults;
  const auto spoil = [&](const char* check, VokResult status, const std::string& parameter,
                         std::initializer_list<int> values) {
    if (!e.has(parameter)) return;
    for (const int value : values) {
      faults.push_back({check, parameter + " = " + std::to_string(value), status,
                        [=](Call& call) { call.argument(parameter) = value; }});
    }
  };
  const int size = e.elementSize(), offGrid = size + size / 2;

  std::set<std::string> sizes;
  for (const OperandInfo& o : e.operands) {
    if (o.description == "value") continue;
    sizes.insert({o.rows, o.cols});
    spoil("nulls", vokErrNullPtr, o.name, {0});
    spoil("innerStrides", vokErrStride, o.name + "RowStride", {0, -size, offGrid, size + 1});
    spoil("innerStrides", vokErrStride, o.name + "ElemStride", {0, -size, offGrid, size + 1});
    spoil("objStrides", vokErrStride, o.name + "ObjStride", {0, -size, offGrid, size + 1});
    spoil("shifts", vokErrShift, o.name + "Shift", {-size, offGrid, 1});
    if (o.description != "P" || pointers == 0) continue;
    const int entries = std::min(pointers, o.code == 'v' ? faultySize : faultySize * faultySize);
    for (const int i : {0, entries - 1}) {
      faults.push_back({"elementPointers", o.name + "[" + std::to_string(i) + "] = 0",
                        vokErrNullPtr, [=](Call& call) {
                          if (call.table(o.name)) call.table(o.name)[i] = nullptr;
                        }});
    }
  }
  spoil("count", vokErrCount, "count", {0, -1});
  for (const std::string& name : sizes) spoil("sizes", vokErrSize, name, {0, -1});
  for (const auto& pair : e.agreements) {
    for (const std::string& name : pair) {
      spoil("agreement", vokErrSizeMismatch, name, {faultySize - 1});
    }
  }
  return faults;
}

void expectOrderOfChecks(const std::string& pattern, const std::string& order) {
  std::vector<std::string> checks;
  std::istringstream words(order);
  for (std::string word; words >> word;) {
    if (word == "strides") checks.push_back("innerStrides");
    checks.push_back(word == "strides" ? "objStrides" : word);
  }
  const auto rank = [&](const Fault& f) { return std::ranges::find(checks, f.check); };

  for (const std::string& name : exportsMatching(pattern)) {
    std::map<std::string, Fault> oneOfEach;
    for (const Fault& fault : faultsOf(exportNamed(name), 1)) oneOfEach.emplace(fault.check, fault);
    for (const auto& [check, first] : oneOfEach) {
      EXPECT_TRUE(rank(first) != checks.end() || check == "elementPointers")
          << name << " also has " << check;
      for (const auto& [other, second] : oneOfEach) {
        if (rank(first) >= rank(second)) continue;
        Call call(name, faultySize);
        second.apply(call);
        first.apply(call);
        EXPECT_EQ(call.run(), first.status) << name << ": " << first.what << ", " << second.what;
      }
    }
  }
}

}  // namespace vokm::test
