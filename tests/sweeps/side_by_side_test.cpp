// Every walk of objects side by side, from one table: each of its kernels gives, in every control
// state, every byte that its objects give one at a time.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "support/packed_paths.h"

namespace vokm::test {
namespace {

/// The exports of one walk, and how to lay out their arrays. A count leaves whole groups of each
/// kind of special object, and objects for the smaller steps and for none at the end.
struct Walk {
  const char* pattern;
  Spacing spacing;
  std::vector<int> orders;
  int count;
  Alone alone = Alone::asCalled;
  std::vector<int> kinds = {};
  NaNs nans = NaNs::asBits;
  std::optional<Layout> layout = {};  // in place of those of the spacing
};

/// The kinds of special matrices that stay regular come first, so that each meets the packs of a
/// walk that declines before a NaN or an infinity ends the array.
const std::vector<int> regularFirst = {1, 2, 3, 4, 8, 9, 10, 5, 6, 7};

// The 64f products of squares that round as the x87 unit does go one object to a step: those of
// arrays on both sides, of their pointer forms, of every other spacing, and of two transposes by an
// array. Each of them packs even a lone object. FrobNorm's padded rows are each a run of their own.
// Dot products go in fours, then a pair, then one alone, and three norms of float fill no pack.
// A pack of inverses may meet two NaNs in another order than a matrix alone.
// clang-format off
const Walk walks[] = {
    {"Mul_[mt]a[mt]a_64f(_P)?",             Spacing::either,    {3, 4, 6},    3 * 64 + 5, Alone::onX87},
    {"Mul_([mt]a[mt]a_64f_L|([mt]a[mt]|[mt][mt]a)_64f(_L)?)",
                                            Spacing::scattered, {3, 4, 6},    3 * 64 + 5, Alone::onX87},
    {"Mul_tta_64f",                         Spacing::adjacent,  {3, 4, 6},    3 * 64 + 5, Alone::onX87},
    {"Det_ma_..f(_P|_L)?",                  Spacing::either,    {3, 4, 5, 6}, 4 * 64 + 5},
    {"FrobNorm_ma_..f(_P|_L)?",             Spacing::either,    {3, 4, 6},   12 * 64 + 5},
    {"FrobNorm_ma_..f(_L)?",                Spacing::adjacent,  {3, 4, 6},   12 * 64 + 5, Alone::asCalled,
     {}, NaNs::asBits, layouts::padded},
    {"Trace_ma_..f(_P|_L)?",                Spacing::either,    {3, 4, 5, 6}, 2 * 64 + 5},
    {"DotProduct_va(va|v)_..f(_P|_L)?",     Spacing::either,    {3, 4, 5, 6}, 4 * 64 + 7},
    {"L2Norm_va_..f(_P|_L)?",               Spacing::either,    {3, 4, 5, 6}, 4 * 64 + 7},
    {"LUDecomp_ma_..f(_P|_L)?",             Spacing::either,    {3, 4, 5, 6}, 2 * 64 + 5, Alone::asCalled,
     regularFirst},
    {"LUBackSubst_mava_64f.*",              Spacing::either,    {3, 4, 5, 6}, 4 * 64 + 5},
    {"Invert_ma_..f(_P|_L)?",               Spacing::either,    {3, 4, 5, 6}, 2 * 64 + 5, Alone::asCalled,
     regularFirst, NaNs::anyEqual},
};
// clang-format on

/// One kernel of an export at one order. Each runs every control state over hundreds of objects,
/// so each is a test case of its own, and the shards of a suite share them.
struct SideBySideCase {
  std::string name;
  Layout layout;
  int order;
  const Walk* walk;
};

void PrintTo(const SideBySideCase& c, std::ostream* out) {
  *out << c.name << " at order " << c.order << ", element gap " << c.layout.elemGap << ", row gap "
       << c.layout.rowGap;
}

/// Each kernel of each walk's exports that this build has, at each of its orders.
std::vector<SideBySideCase> everyKernel() {
  std::vector<SideBySideCase> cases;
  for (const Walk& walk : walks) {
    if (!hasExports(walk.pattern)) continue;
    auto kernels = kernelsMatching(walk.pattern, walk.spacing);
    for (auto& [name, layout] : kernels) {
      if (walk.layout) layout = *walk.layout;
      for (const int order : walk.orders) cases.push_back({name, layout, order, &walk});
    }
  }
  return cases;
}

/// The export, how its elements lie, and the order.
std::string nameOf(const testing::TestParamInfo<SideBySideCase>& test) {
  const Layout& layout = test.param.layout;
  const char* spacing = layout.elemGap ? "strided" : layout.rowGap ? "padded" : "packed";
  return test.param.name + "_" + spacing + "_" + std::to_string(test.param.order);
}

class SideBySide : public testing::TestWithParam<SideBySideCase> {};

INSTANTIATE_TEST_SUITE_P(Each, SideBySide, testing::ValuesIn(everyKernel()), nameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SideBySide);

TEST_P(SideBySide, ObjectsGiveEveryByteOfEachAlone) {
  const auto& [name, layout, n, walk] = GetParam();
  expectPackedAsAlone(name, n, walk->count, layout, walk->alone, walk->kinds, walk->nans);
}

}  // namespace
}  // namespace vokm::test
