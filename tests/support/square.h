// Square matrices for the tests of determinants and inverses.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "support/call.h"

namespace vokm::test {

/// The identity of order n with these elements at the start of its diagonal.
inline Dense identityStartingWith(int n, const std::vector<double>& diagonal) {
  Dense m = Dense::identity(n, n);
  for (size_t i = 0; i < diagonal.size(); ++i) m(i, i) = diagonal[i];
  return m;
}

/// Elements between -1 and 1 that every platform draws alike, with all their bits in use.
inline Dense portableRandom(int n, std::mt19937& generator) {
  Dense m(n, n);
  for (double& x : m.at) {
    const double high = generator(), low = generator() >> 11;
    x = high * 0x1p-31 + low * 0x1p-52 - 1;
  }
  return m;
}

/// The hash continued over all the bits of m's elements, in order.
inline uint32_t hashed(uint32_t hash, const Dense& m) {
  for (const double x : m.at) {
    const auto bits = std::bit_cast<uint64_t>(x);
    for (int i = 0; i < 64; i += 8) hash = (hash ^ uint8_t(bits >> i)) * 16777619;
  }
  return hash;
}

/// A hash of all the bits that an export gives for 14 such matrices of each order from 1 to 7.
inline uint32_t fingerprintOf(const std::string& name, Layout layout, Controls controls) {
  std::mt19937 generator;
  uint32_t hash = 2166136261;
  for (int order = 1; order <= 7; ++order) {
    Call call(name, Sizes(order).with("count", 7), layout);
    for (int done = 0; done < 14; done += call.count()) {
      for (int k = 0; k < call.count(); ++k) call.write("src", k, portableRandom(order, generator));
      EXPECT_EQ(call.run(controls), vokOk);
      for (int k = 0; k < call.count(); ++k) hash = hashed(hash, call.read("dst", k));
    }
  }
  return hash;
}

}  // namespace vokm::test
