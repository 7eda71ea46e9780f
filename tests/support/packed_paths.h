// Holds the results of an array call, where objects may go side by side in packs, to those of the
// same objects one at a time, bit for bit, under every control state.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/call.h"
#include "support/spacing.h"

namespace vokm::test {

/// One kernel of an export at one order. Each runs every control state over hundreds of objects,
/// so each is a test case of its own, and the shards of a suite share them.
struct PackedCase {
  std::string name;
  Layout layout;
  int order;
};

inline void PrintTo(const PackedCase& c, std::ostream* out) {
  *out << c.name << " at order " << c.order << ", element gap " << c.layout.elemGap << ", row gap "
       << c.layout.rowGap;
}

/// Each of these kernels at each of the orders.
inline std::vector<PackedCase> packedCases(
    const std::vector<std::pair<std::string, Layout>>& kernels, std::initializer_list<int> orders) {
  std::vector<PackedCase> cases;
  for (const auto& [name, layout] : kernels) {
    for (const int order : orders) cases.push_back({name, layout, order});
  }
  return cases;
}

/// Each kernel of the matching exports of that spacing, at each of the orders.
inline std::vector<PackedCase> packedCases(const std::string& pattern, Spacing spacing,
                                           std::initializer_list<int> orders) {
  return packedCases(kernelsMatching(pattern, spacing), orders);
}

/// The export, how its elements lie, and the order.
inline std::string nameOf(const testing::TestParamInfo<PackedCase>& test) {
  const Layout& layout = test.param.layout;
  const char* spacing = layout.elemGap ? "strided" : layout.rowGap ? "padded" : "packed";
  return test.param.name + "_" + spacing + "_" + std::to_string(test.param.order);
}

/// Each control state: x87 precision 24, 53 and 64; every pair of rounding modes at 53 bits;
/// flush-to-zero and denormals-are-zero; each with and without every SSE flag set on entry.
inline std::vector<Controls> everyControlState() {
  std::vector<Controls> base = {{.x87Precision = 24},
                                {.x87Precision = 64},
                                {.flushToZero = true},
                                {.denormalsAreZero = true}};
  for (int x87 = 0; x87 < 4; ++x87) {
    for (int sse = 0; sse < 4; ++sse) {
      base.push_back({.x87Rounding = Rounding(x87), .sseRounding = Rounding(sse)});
    }
  }
  std::vector<Controls> all;
  for (Controls c : base) {
    all.push_back(c);
    c.sseFlags = 0x3F;
    all.push_back(c);
  }
  return all;
}

/// What a matrix of rows x cols may hold, beside moderate random elements: values whose squares and
/// products leave the range of `double` but not that of the x87 unit, subnormals, infinities and
/// NaNs, quiet and signalling; and, in
/// two factors of a product, values whose products are subnormal or overflow.
inline Dense withSpecials(int kind, int rows, int cols, std::mt19937& generator) {
  Dense m = Dense::random(rows, cols, generator);
  const int r = generator() % rows, c = generator() % cols;
  const double signalling = std::numeric_limits<double>::signaling_NaN();
  switch (kind) {
    case 0:
      break;
    case 1:
      m(r, c) = 0x1p600;
      break;  // its square overflows
    case 2:
      m = 0x1p-300 * m;
      break;  // every square underflows
    case 3:
      m(r, c) = 0x1p-1060;
      break;  // a subnormal element
    case 4:
      m = 0x1p510 * m;
      break;  // sums and products overflow
    case 5:
      m(r, c) = NAN;
      break;
    case 6:
      m(r, c) = -INFINITY;
      break;
    case 7:
      m(r, c) = signalling;
      break;
    case 8:
      m = 0x1p-520 * m;
      m(r, c) = 0x1p530;
      break;  // ranges that meet only in the x87 unit
    case 9:
      m = 0x1p-540 * m;
      break;  // a product of two such elements is subnormal
    case 10:
      m = 0x1p520 * m;
      break;  // a product of two such elements overflows
  }
  return m;
}
inline constexpr int specialKinds = 11;

/// Of an operand's shape; row numbers are a permutation of 0, ..., n - 1, whatever the kind.
inline Dense withSpecials(int kind, const Dense& shape, const OperandInfo& o,
                          std::mt19937& generator) {
  if (o.description != "indices" && o.description != "constindices") {
    return withSpecials(kind, shape.rows, shape.cols, generator);
  }
  Dense numbers = shape;
  std::iota(numbers.at.begin(), numbers.at.end(), 0);
  std::ranges::shuffle(numbers.at, generator);
  return numbers;
}

inline std::vector<uint64_t> bitsOf(const Dense& m) {
  std::vector<uint64_t> bits;
  for (const double x : m.at) bits.push_back(std::bit_cast<uint64_t>(x));
  return bits;
}

/// Lays out `count` matrices of order n in each array source, in runs of 64: a first half of
/// moderate ones, then runs with one special object each at changing places, then one with a
/// special object in every seventh place, and the rest with one more. A special object holds the
/// same kind of special matrix in every array source, the kinds taken in turn from `kinds` (all of
/// them if it is empty); a single source is the same in both calls. `count` must leave whole groups
/// of each kind for the kernel. Expects the call on all of them to give, in every control state,
/// the bits of a call on each object alone in every array it writes, and a warning if any of those
/// calls gives one. Where an object alone fails with an error, the call must give that error, and
/// leave the objects after it as they were.
///
/// A kernel that packs even a lone object is held to `Alone::onX87`: the call on each object alone
/// runs with denormals-are-zero added, which shuts the gate and leaves a path that uses no SSE
/// arithmetic as it was.
enum class Alone { asCalled, onX87 };
inline void expectPackedAsAlone(const std::string& name, int n, int count, Layout layout,
                                Alone alone = Alone::asCalled, std::vector<int> kinds = {}) {
  if (kinds.empty()) {
    for (int kind = 1; kind < specialKinds; ++kind) kinds.push_back(kind);
  }
  std::mt19937 generator(n);
  Call all(name, Sizes(n).with("count", count), layout);
  Call one(name, Sizes(n).with("count", 1), layout);
  std::vector<std::string> arrays, results;
  for (const OperandInfo& o : all.info.operands) {
    if (!o.isSource) {
      if (o.isArray) results.push_back(o.name);
      continue;
    }
    if (o.isArray) {
      arrays.push_back(o.name);
    } else {
      one.write(o.name, 0, all.read(o.name));
    }
  }
  std::vector<Dense> shapes;
  for (const std::string& source : arrays) shapes.push_back(all.read(source, 0));
  std::vector<std::vector<Dense>> objects;
  int kind = 0;
  for (int k = 0; k < count; ++k) {
    const int run = k / 64, place = k % 64, last = count / 64 - 1;
    const bool special =
        run >= count / 128 && (run == last ? place % 7 == 3 : place == (23 * run) % 64);
    const int objectKind = special ? kinds[kind++ % kinds.size()] : 0;
    objects.emplace_back();
    for (std::size_t s = 0; s < arrays.size(); ++s) {
      const OperandInfo& o = all.info.operand(arrays[s]);
      objects[k].push_back(withSpecials(objectKind, shapes[s], o, generator));
      all.write(arrays[s], k, objects[k].back());
    }
  }
  for (const Controls& controls : everyControlState()) {
    SCOPED_TRACE(testing::Message()
                 << name << " order " << n << ", x87 precision " << controls.x87Precision
                 << " rounding " << int(controls.x87Rounding) << ", SSE rounding "
                 << int(controls.sseRounding) << " FTZ " << controls.flushToZero << " DAZ "
                 << controls.denormalsAreZero << " flags " << controls.sseFlags);
    std::vector<std::vector<Dense>> before(count);
    for (int k = 0; k < count; ++k) {
      for (const std::string& result : results) before[k].push_back(all.read(result, k));
    }
    const VokResult status = all.run(controls);
    VokResult expected = vokOk;  // none of the objects fails or warns
    Controls aloneControls = controls;
    if (alone == Alone::onX87) aloneControls.denormalsAreZero = true;
    int k = 0;
    for (; k < count; ++k) {
      for (std::size_t s = 0; s < arrays.size(); ++s) one.write(arrays[s], 0, objects[k][s]);
      if (const VokResult status = one.run(aloneControls); status != vokOk) expected = status;
      if (expected < vokOk) break;
      for (const std::string& result : results) {
        ASSERT_EQ(bitsOf(all.read(result, k)), bitsOf(one.read(result, 0)))
            << result << " of object " << k << objects[k][0];
      }
    }
    for (++k; k < count; ++k) {
      for (std::size_t r = 0; r < results.size(); ++r) {
        ASSERT_EQ(bitsOf(all.read(results[r], k)), bitsOf(before[k][r]))
            << results[r] << " of object " << k << ", after the one that failed";
      }
    }
    EXPECT_EQ(status, expected);
  }
}

}  // namespace vokm::test
