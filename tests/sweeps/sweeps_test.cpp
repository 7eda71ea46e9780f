// What holds for every export. `Call::run` adds to each of these that nothing outside the operands
// is touched and that the floating-point controls survive.
#include <gtest/gtest.h>
#include <ucontext.h>

#include <algorithm>
#include <climits>
#include <thread>

#include "support/faults.h"
#include "support/model.h"

namespace vokm::test {
namespace {

class Sweep : public testing::TestWithParam<std::string> {
 protected:
  const Export& info = exportNamed(GetParam());
  const Model& model = modelOf(GetParam());

  void prepare(Call& call) const {
    for (int k = 0; model.prepare && k < call.count(); ++k) model.prepare(call, k);
  }

  void expectModel(Call call, Controls controls) const {
    prepare(call);
    ASSERT_EQ(call.run(controls), vokOk);
    for (int k = 0; k < call.count(); ++k) model.verify(call, k);
  }

  bool makes(const char* check) const { return std::ranges::count(info.checks, check) != 0; }
};

/// Sizes that all differ, as far as they may.
Sizes oblong(int a, int b, int c) {
  return Sizes(a).with("height", b).with("src1Height", b).with("src2Width", c);
}

TEST_P(Sweep, GivesThePlainResultInEveryLayout) {
  // Counts that leave every remainder where objects are computed side by side.
  const Sizes shapes[] = {
      Sizes(1).with("count", 1), Sizes(2),
      Sizes(3).with("count", 7), Sizes(4).with("count", 5),
      Sizes(5).with("count", 6), Sizes(6).with("count", 4),
      Sizes(4).with("count", 1), Sizes(7),
      oblong(3, 4, 5),           oblong(4, 3, 3),
      oblong(5, 1, 2),           info.has("order") ? Sizes(9) : oblong(29, 2, 3)};
  const Layout kinds[] = {layouts::packed,
                          layouts::padded,
                          layouts::strided,
                          {.rowGap = 2, .offset = 1},
                          {.objGap = 1, .offset = info.elementSize(), .columnMajor = true}};
  for (const Sizes& sizes : shapes) {
    for (Layout layout : kinds) {
      SCOPED_TRACE(testing::Message() << "shape " << &sizes - shapes << ", gaps " << layout.elemGap
                                      << layout.rowGap << layout.objGap);
      expectModel(Call(info.name, sizes, layout), {});
      layout.atEnd = true;
      expectModel(Call(info.name, sizes, layout), {});
      expectModel(Call(info.name, sizes, layout), {.x87Precision = 64, .flushToZero = true});
      if (HasFailure()) return;
    }
  }
}

TEST_P(Sweep, NoticesOneStridedOperandAmongContiguousOnes) {
  for (const OperandInfo& o : info.operands) {
    SCOPED_TRACE(o.name);
    expectModel(Call(info.name, 4, layouts::packed, {{o.name, layouts::strided}}), {});
  }
}

TEST_P(Sweep, RejectsEachBadArgumentAndWritesNothing) {
  const int pointers = makes("elementPointers")    ? INT_MAX
                       : makes("firstRowPointers") ? faultySize
                                                   : 0;
  for (const Fault& fault : faultsOf(info, pointers)) {
    Call call(info.name, faultySize);
    fault.apply(call);
    EXPECT_EQ(call.run(), fault.status) << fault.what;
    if (fault.check != "objStrides") continue;
    call.argument("count") = 1;
    EXPECT_EQ(call.run(), makes("objStridesIfMany") ? vokOk : vokErrStride) << fault.what;
  }
}

TEST_P(Sweep, GivesTheSameBitsOnConcurrentThreads) {
  const auto results = [&] {
    std::vector<Dense> all;
    for (const int size : {4, 7}) {
      Call call(info.name, Sizes(size).with("count", 8));
      prepare(call);
      call.run();
      for (const OperandInfo& o : info.operands) {
        for (int k = 0; o.name.starts_with("dst") && k < call.count(); ++k) {
          all.push_back(call.read(o.name, k));
        }
      }
    }
    return all;
  };
  const std::vector<Dense> alone = results();
  std::jthread threads[3];
  for (std::jthread& thread : threads) thread = std::jthread([&] { EXPECT_EQ(results(), alone); });
}

#ifndef __SANITIZE_ADDRESS__
/// The depth of stack that a run reaches, the tests' own frames included.
size_t stackUsedBy(Call& call) {
  constexpr char paint = 0x5A;
  static Call* current;
  current = &call;
  std::vector<char> stack(1 << 16, paint);
  ucontext_t caller, callee;
  getcontext(&callee);
  callee.uc_stack = {.ss_sp = stack.data(), .ss_size = stack.size()};
  callee.uc_link = &caller;
  makecontext(
      &callee, [] { current->run(); }, 0);
  swapcontext(&caller, &callee);
  return stack.end() - std::ranges::find_if(stack, [](char c) { return c != paint; });
}
#endif

TEST_P(Sweep, NeedsLessThan8KiBOfStack) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP()
      << "AddressSanitizer's red zones enlarge every frame, so the depth is not the library's";
#else
  for (const int size : {5, 6, 9}) {
    for (const Layout& layout : {layouts::packed, layouts::strided}) {
      Call call(info.name, Sizes(size).with("count", 5), layout);
      prepare(call);
      call.run();  // The first run binds the tests' own imports, which takes much stack.
      EXPECT_LT(stackUsedBy(call), 8192u);
    }
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(All, Sweep, testing::ValuesIn(exportsMatching(".*")),
                         [](const auto& test) { return test.param; });

}  // namespace
}  // namespace vokm::test
