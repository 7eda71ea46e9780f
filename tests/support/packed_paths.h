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

/// A control state, as a failure names it.
inline std::ostream& operator<<(std::ostream& out, const Controls& c) {
  return out << "x87 precision " << c.x87Precision << " rounding " << int(c.x87Rounding)
             << ", SSE rounding " << int(c.sseRounding) << " FTZ " << c.flushToZero << " DAZ "
             << c.denormalsAreZero << " flags " << c.sseFlags;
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

/// The names of the array sources of a call and of its array results, in the order of the
/// operands. Each single source of `all` is written into `alone` as well, so that the two calls
/// differ only in their arrays.
struct ArrayOperands {
  std::vector<std::string> sources, results;
};
inline ArrayOperands arrayOperandsOf(const Call& all, Call& alone) {
  ArrayOperands arrays;
  for (const OperandInfo& o : all.info.operands) {
    if (o.isArray) (o.isSource ? arrays.sources : arrays.results).push_back(o.name);
    if (!o.isArray && o.isSource) alone.write(o.name, 0, all.read(o.name));
  }
  return arrays;
}

/// Two NaNs whose payloads differ, in both orders. Where two NaNs meet, the x87 unit keeps the one
/// of the larger payload, and SSE that of one operand.
inline const std::pair<double, double> nanPairs[] = {
    {std::bit_cast<double>(0x7FF8000000000001), -std::bit_cast<double>(0x7FF8000000000002)},
    {-std::bit_cast<double>(0x7FF8000000000002), std::bit_cast<double>(0x7FF8000000000001)}};

/// Whether results must have the very bits of NaNs, or may hold any NaN for any other.
enum class NaNs { asBits, anyEqual };

/// Writes a pattern of its own over every byte of each result of `call`, to be done before each
/// run, so that an object that the run leaves unwritten, or writes at another object's place,
/// keeps bytes that no result has. The gaps between and after objects are held by
/// `Call::run` itself, which expects every byte but those of the results as it was.
inline void scribbleOver(Call& call, const std::vector<std::string>& results) {
  static unsigned runs = 0;
  ++runs;
  for (const std::string& result : results) call.scribble(result, runs);
}

/// The bytes of object k of each result.
inline std::vector<std::vector<std::byte>> bytesOf(const Call& call,
                                                   const std::vector<std::string>& results, int k) {
  std::vector<std::vector<std::byte>> bytes;
  for (const std::string& result : results) bytes.push_back(call.bytes(result, k));
  return bytes;
}

/// Lays out `count` matrices of order n in each array source, in runs of 64: a first half of
/// moderate ones, then runs with one special object each at changing places, then one with a
/// special object in every seventh place, and the rest with one more. A special object holds the
/// same kind of special matrix in every array source, the kinds taken in turn from `kinds` (all of
/// them if it is empty); a single source is the same in both calls. `count` must leave whole groups
/// of each kind for the kernel. Expects the call on all of them to give, in every control state,
/// every byte of every array it writes as a call on each object alone does (any NaN for any other
/// under `NaNs::anyEqual`), and a warning if any of those calls gives one. Where an object alone
/// fails with an error, the call must give that error, and leave the objects after it as they
/// were. Both calls write over fresh patterns in every state.
///
/// A kernel that packs even a lone object is held to `Alone::onX87`: the call on each object alone
/// runs with denormals-are-zero added, which shuts the gate and leaves a path that uses no SSE
/// arithmetic as it was.
enum class Alone { asCalled, onX87 };
inline void expectPackedAsAlone(const std::string& name, int n, int count, Layout layout,
                                Alone alone = Alone::asCalled, std::vector<int> kinds = {},
                                NaNs nans = NaNs::asBits) {
  if (kinds.empty()) {
    for (int kind = 1; kind < specialKinds; ++kind) kinds.push_back(kind);
  }
  std::mt19937 generator(n);
  Call all(name, Sizes(n).with("count", count), layout);
  Call one(name, Sizes(n).with("count", 1), layout);
  const auto [arrays, results] = arrayOperandsOf(all, one);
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
    SCOPED_TRACE(testing::Message() << name << " order " << n << ", " << controls);
    scribbleOver(all, results);
    std::vector<std::vector<std::vector<std::byte>>> before;
    for (int k = 0; k < count; ++k) before.push_back(bytesOf(all, results, k));
    const VokResult status = all.run(controls);
    VokResult expected = vokOk;  // none of the objects fails or warns
    Controls aloneControls = controls;
    if (alone == Alone::onX87) aloneControls.denormalsAreZero = true;
    int k = 0;
    for (; k < count; ++k) {
      for (std::size_t s = 0; s < arrays.size(); ++s) one.write(arrays[s], 0, objects[k][s]);
      scribbleOver(one, results);
      if (const VokResult status = one.run(aloneControls); status != vokOk) expected = status;
      if (expected < vokOk) break;
      for (const std::string& result : results) {
        if (nans == NaNs::anyEqual) {
          ASSERT_EQ(all.read(result, k), one.read(result, 0)) << result << " of object " << k;
          continue;
        }
        ASSERT_EQ(all.bytes(result, k), one.bytes(result, 0))
            << result << " of object " << k << all.read(result, k) << " alone "
            << one.read(result, 0) << " of " << objects[k][0];
      }
    }
    for (++k; k < count; ++k) {
      ASSERT_EQ(bytesOf(all, results, k), before[k])
          << "object " << k << ", after the one that failed";
    }
    EXPECT_EQ(status, expected);
  }
}

/// Puts `special`, one object for each array source in the order of the operands, at each of
/// `places` in turn in an array of `count` moderate objects, which `prepare(call, k)` may make fit
/// for the export. Expects each call under `controls` to give every object the results that it
/// gets alone, every byte of them, and the status; where an object alone fails with an error, the
/// call must end there with that error and leave the later objects as they were. Every call writes
/// over fresh patterns.
inline void expectAsAloneAtEachPlace(const std::string& name, int n, int count, Layout layout,
                                     const std::vector<Dense>& special,
                                     const std::vector<int>& places, NaNs nans = NaNs::asBits,
                                     void (*prepare)(Call&, int) = nullptr,
                                     Controls controls = {}) {
  Call all(name, Sizes(n).with("count", count), layout);
  Call alone(name, Sizes(n).with("count", 1), layout);
  const auto [sources, results] = arrayOperandsOf(all, alone);
  struct Outcome {
    std::vector<Dense> objects;
    VokResult status;
    std::vector<Dense> results;
    std::vector<std::vector<std::byte>> bytes;
  };
  const auto outcomeOf = [&](const std::vector<Dense>& objects) {
    for (std::size_t s = 0; s < sources.size(); ++s) alone.write(sources[s], 0, objects[s]);
    scribbleOver(alone, results);
    Outcome outcome{objects, alone.run(controls), {}, bytesOf(alone, results, 0)};
    for (const std::string& r : results) outcome.results.push_back(alone.read(r, 0));
    return outcome;
  };
  std::vector<Outcome> moderate;
  for (int k = 0; k < count; ++k) {
    if (prepare) prepare(all, k);
    std::vector<Dense> objects;
    for (const std::string& source : sources) objects.push_back(all.read(source, k));
    moderate.push_back(outcomeOf(objects));
  }
  const Outcome odd = outcomeOf(special);
  const auto write = [&](int k, const Outcome& o) {
    for (std::size_t s = 0; s < sources.size(); ++s) all.write(sources[s], k, o.objects[s]);
  };
  for (const int at : places) {
    SCOPED_TRACE(testing::Message() << name << " order " << n << ", special object " << at);
    write(at, odd);
    scribbleOver(all, results);
    const VokResult status = all.run(controls);
    VokResult expected = vokOk;
    for (int k = 0; k < count; ++k) {
      const Outcome& o = k == at ? odd : moderate[k];
      if (expected < vokOk) {
        for (const std::string& r : results) EXPECT_TRUE(all.untouched(r, k)) << r << " of " << k;
        continue;
      }
      if (o.status != vokOk) expected = o.status;
      for (std::size_t r = 0; r < results.size() && expected >= vokOk; ++r) {
        if (nans == NaNs::asBits) {
          EXPECT_EQ(all.bytes(results[r], k), o.bytes[r])
              << results[r] << " of " << k << all.read(results[r], k) << " alone " << o.results[r];
        } else {
          EXPECT_EQ(all.read(results[r], k), o.results[r]) << results[r] << " of " << k;
        }
      }
    }
    EXPECT_EQ(status, expected);
    write(at, moderate[at]);
  }
}

/// Expects a call of one object whose sources are `sources`, in the order of the operands, to
/// give, in every control state, the status and every byte of each result that the same call gives
/// with denormals-are-zero added: that shuts every route to SSE and leaves a path that uses no SSE
/// arithmetic as it was. So an object that goes to SSE alone, where its range and the controls
/// allow, is held to the x87 unit's bits. Only for kernels whose prescribed arithmetic is the x87
/// unit's.
inline void expectAsOnX87(const std::string& name, Layout layout,
                          const std::vector<Dense>& sources) {
  Call call(name, Sizes(sources[0].rows).with("count", 1), layout);
  std::vector<std::string> results;
  auto source = sources.begin();
  for (const OperandInfo& o : call.info.operands) {
    if (!o.isSource && o.description != "pivots") results.push_back(o.name);
    if (o.isSource && o.description != "value") call.write(o.name, 0, *source++);
  }
  const Dense& a = sources[0];
  for (const Controls& controls : everyControlState()) {
    Controls onX87 = controls;
    onX87.denormalsAreZero = true;
    scribbleOver(call, results);
    const VokResult status = call.run(controls);
    const auto bytes = bytesOf(call, results, 0);
    scribbleOver(call, results);
    ASSERT_EQ(status, call.run(onX87)) << name << " of " << a;
    ASSERT_EQ(bytes, bytesOf(call, results, 0)) << name << " of " << a << ", " << controls;
  }
}

}  // namespace vokm::test
