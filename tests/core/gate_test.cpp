#include "core/groups.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <string>
#include <vector>

namespace vokm::test {
namespace {

constexpr unsigned allFlags = _MM_EXCEPT_MASK;

/// Sets the controls under which SSE gives the x87 unit's bits (those of a Windows thread), and
/// the SSE flags `flags`; restores the controls at the end of the scope.
class MatchingControls {
 public:
  explicit MatchingControls(unsigned flags, std::uint16_t x87 = 0x027F) {
    asm volatile("fnstcw %0" : "=m"(x87_) : : "memory");
    asm volatile("fldcw %0" : : "m"(x87) : "memory");
    sse_ = _mm_getcsr();
    _mm_setcsr(0x1F80 | flags);
  }
  ~MatchingControls() {
    asm volatile("fldcw %0" : : "m"(x87_) : "memory");
    _mm_setcsr(sse_);
  }

 private:
  std::uint16_t x87_;
  unsigned sse_;
};

/// The squares of a and b, from values the compiler cannot know.
DoublePack squares(double a, double b) {
  volatile double x[] = {a, b};
  const DoublePack pack{x[0], x[1]};
  return pack * pack;
}

TEST(X87Gate, PassesOnlyGroupsThatStayInRangeWithoutNaN) {
  // A denormal operand fails even where the product is exact; a quiet NaN raises no flag.
  const std::pair<double, bool> cases[] = {{3.0, true},        {1e200, false},   {1e-200, false},
                                           {0x1p-1060, false}, {INFINITY, true}, {NAN, false}};
  for (const unsigned entry : {0u, unsigned(_MM_EXCEPT_OVERFLOW), allFlags}) {
    for (const auto& [x, passes] : cases) {
      MatchingControls controls(entry);
      {
        X87Gate gate;
        ASSERT_TRUE(gate.isOpen());
        DoublePack results = squares(x, 1.0);
        EXPECT_EQ(gate.passes(results), passes) << x << ", flags on entry " << entry;
        // A failure leaves no flag of its own; the caller's come back when the call ends.
        if (!passes) {
          EXPECT_EQ(_mm_getcsr() & 0x1F, 0u);
        }
      }
      EXPECT_EQ(_mm_getcsr() & 0x1F, entry & 0x1F) << x;
    }
  }
}

TEST(X87Gate, AnInvalidOperationFailsAndAFailureForgetsOnlyItsOwnFlags) {
  MatchingControls controls(0);
  X87Gate gate;
  DoublePack good = squares(3, 4);
  EXPECT_TRUE(gate.passes(good));
  DoublePack invalid = squares(INFINITY, 1) - squares(INFINITY, 1);  // inf - inf
  EXPECT_FALSE(gate.passes(invalid));
  DoublePack again = squares(3, 4);
  EXPECT_TRUE(gate.passes(again));
}

TEST(X87Gate, StaysShutUnlessTheControlsMatch) {
  for (const std::uint16_t x87 : {0x007F, 0x037F, 0x067F, 0x0A7F, 0x0E7F, 0x027E}) {
    MatchingControls controls(0, x87);
    EXPECT_FALSE(X87Gate().isOpen()) << std::hex << x87;
  }
  for (const unsigned sse : {0x3F80u, 0x5F80u, 0x7F80u, 0x9F80u, 0x1FC0u, 0x1F00u}) {
    MatchingControls controls(0);
    _mm_setcsr(sse);
    EXPECT_FALSE(X87Gate().isOpen()) << std::hex << sse;
  }
}

/// Records which objects went in groups and which alone.
struct Walk {
  std::vector<double> values;
  std::vector<char> how = std::vector<char>(values.size(), '-');

  VokResult run(VokResult (*alone)(int) = nullptr) {
    const auto packed = [&](int k) { return squares(values[k], values[k + 1]); };
    const auto store = [&](int k, DoublePack) { how[k] = how[k + 1] = 'p'; };
    const auto one = [&](int k) {
      how[k] = 'x';
      return alone ? alone(k) : vokOk;
    };
    return forEachGroup<{.group = 2}>(int(values.size()), packed, store, one);
  }
};

TEST(ForEachGroupGated, RedoesAFailingGroupAloneAndTheRestAfterTheGroups) {
  MatchingControls controls(allFlags);
  Walk walk{{1, 2, 1e300, 3, 4, 5, 6}};
  EXPECT_EQ(walk.run(), vokOk);
  EXPECT_EQ(std::string(walk.how.begin(), walk.how.end()), "ppxxppx");
}

TEST(ForEachGroupGated, GoesAloneUnderOtherControls) {
  MatchingControls controls(0, 0x037F);
  Walk walk{{1, 2, 3, 4}};
  EXPECT_EQ(walk.run(), vokOk);
  EXPECT_EQ(std::string(walk.how.begin(), walk.how.end()), "xxxx");
}

TEST(ForEachGroupGated, AnErrorAloneEndsTheWalkAndAWarningComesLast) {
  MatchingControls controls(0);
  Walk failing{{1, 1e300, 3, 4}};
  EXPECT_EQ(failing.run([](int k) { return k == 0 ? vokErrSingular : vokOk; }), vokErrSingular);
  EXPECT_EQ(std::string(failing.how.begin(), failing.how.end()), "x---");
  Walk warning{{1e300, 1, 3, 4, 5}};
  EXPECT_EQ(warning.run([](int k) { return k == 0 ? vokWarnZeroNorm : vokOk; }), vokWarnZeroNorm);
  EXPECT_EQ(std::string(warning.how.begin(), warning.how.end()), "xxppx");
}

/// A declining walk: a group that its body declines is not written, its first object goes alone,
/// and the groups go on from the next object; a group that needs matching controls goes alone
/// under any other.
TEST(ForEachGroupDeclining, TakesTheFirstObjectOfADeclinedGroupAloneAndGoesOn) {
  const std::vector<double> values = {1, 2, 3, -4, 5, 6, 7};
  for (const bool matching : {true, false}) {
    MatchingControls controls(0, matching ? 0x027F : 0x037F);
    std::string how(values.size(), '-');
    const auto packed = [&](int k) {
      if (values[k] < 0 || values[k + 1] < 0) return false;
      how[k] = how[k + 1] = 'p';
      return true;
    };
    const auto one = [&](int k) {
      how[k] = 'x';
      return values[k] == 7 ? vokErrSingular : vokOk;
    };
    constexpr GroupPlan plan = {.group = 2, .proof = Proof::declining, .matchingControls = true};
    EXPECT_EQ(forEachGroup<plan>(int(values.size()), packed, storedByPacked, one), vokErrSingular);
    EXPECT_EQ(how, matching ? "ppxxppx" : "xxxxxxx");
  }
}

/// A walk whose stores take the square roots of their results, each step once the next one is
/// computed: a check fails where a store, of its first step or its last, takes a root of a
/// negative number.
TEST(ForEachGroupStoringAfterTheNext, CountsWhatTheStoresComputeInTheirCheck) {
  MatchingControls controls(0);
  std::vector<double> values;
  for (int k = 1; k <= 17; ++k) values.push_back(k == 5 || k == 15 ? -1 : k * k);
  std::vector<double> roots(values.size());
  std::string how(values.size(), '-');
  const auto packed = [&](int k) {
    volatile double x[] = {values[k], values[k + 1]};  // unknown to the compiler
    return DoublePack{x[0], x[1]};
  };
  const auto store = [&](int k, DoublePack squares) {
    const DoublePack r = sqrt(squares);
    roots[k] = r[0], roots[k + 1] = r[1];
    how[k] = how[k + 1] = 'p';
  };
  const auto one = [&](int k) {
    roots[k] = values[k] < 0 ? 0 : std::sqrt(values[k]);
    how[k] = 'x';
  };
  constexpr GroupPlan plan = {.group = 2, .steps = 2, .stores = StoreTime::afterTheNext};
  EXPECT_EQ(forEachGroup<plan>(int(values.size()), packed, store, one), vokOk);
  EXPECT_EQ(how, "ppppxxxxppppxxxxx");
  for (int k = 0; k < int(values.size()); ++k) {
    EXPECT_EQ(roots[k], values[k] < 0 ? 0 : k + 1) << k;
  }
  EXPECT_EQ(_mm_getcsr() & 0x1F, 0u);  // the failed checks took back their invalid flags
}

/// An exact walk of groups of four, then pairs, then objects alone; its stores come at once, or
/// each group's once the next group is computed.
TEST(ForEachGroupExact, TakesGroupsThenSmallerStepsThenObjectsAloneStoringWhenThePlanSays) {
  std::string log;
  const auto packed = [&]<int N>(int k, Fixed<N>) {
    log += " c" + std::to_string(k) + "." + std::to_string(N);
    return k;
  };
  const auto store = [&](int k, int computed) {
    EXPECT_EQ(computed, k);
    log += " s" + std::to_string(k);
  };
  const auto one = [&](int k) { log += " o" + std::to_string(k); };
  constexpr GroupPlan atOnce = {.group = 4, .proof = Proof::exact, .then = 2};
  EXPECT_EQ(forEachGroup<atOnce>(11, packed, store, one), vokOk);
  EXPECT_EQ(log, " c0.4 s0 c4.4 s4 c8.2 s8 o10");
  log.clear();
  constexpr GroupPlan late = {
      .group = 4, .proof = Proof::exact, .stores = StoreTime::afterTheNext, .then = 2};
  EXPECT_EQ(forEachGroup<late>(11, packed, store, one), vokOk);
  EXPECT_EQ(log, " c0.4 c4.4 s0 s4 c8.2 s8 o10");
  log.clear();
  EXPECT_EQ(forEachGroup<late>(3, packed, store, one), vokOk);
  EXPECT_EQ(log, " c0.2 s0 o2");
  log.clear();
  // Three groups, each stored once the next is computed, and two smaller steps.
  constexpr GroupPlan lateOfSix = {
      .group = 6, .proof = Proof::exact, .stores = StoreTime::afterTheNext, .then = 2};
  EXPECT_EQ(forEachGroup<lateOfSix>(23, packed, store, one), vokOk);
  EXPECT_EQ(log, " c0.6 c6.6 s0 c12.6 s6 s12 c18.2 s18 c20.2 s20 o22");
}

}  // namespace
}  // namespace vokm::test
