// Invert beside LUDecomp and LUBackSubst, on matrices of prescribed condition. Each method is held
// to the ratios that it meets, and the worst ratios are printed for docs/numerics.md:
//
//   vokm_tests --gtest_filter='*InverseAccuracy*'
#include <gtest/gtest.h>

#include <iostream>

#include "support/conditioned.h"
#include "support/square.h"

namespace vokm::test {
namespace {

struct Path {
  std::string name;
  Layout layout;

  bool contiguous() const { return layout.elemGap == 0 && !name.ends_with("_P"); }

  Method method(int n) const {
    const bool single = name.find("32f") != name.npos;
    if (n < 3 || n > 6) return {"Invert, all minors by elimination", n == 2 ? 2 : single};
    if (single) return {"Invert, every path", n <= 4};
    // At condition 1e3 the worst of a thousand matrices reaches 29.7 at order 5 and 36.8 at 6.
    if (!contiguous()) return {"Invert, strided and _P: shared minors", n <= 4 ? 0 : -1};
    if (n <= 4) return {"Invert, contiguous: cofactors", 0};
    // A partition that would lose accuracy goes to another pair of columns or to elimination.
    return {"Invert, contiguous: blocks", 2};
  }

  /// All in one call of an array export, or one at a time.
  std::vector<Dense> inverses(const std::vector<Dense>& matrices, Controls controls) const {
    const int n = matrices[0].rows, count = matrices.size();
    Call call(name, Sizes(n).with("count", count), layout);
    std::vector<Dense> inverses;
    for (int done = 0; done < count; done += call.count()) {
      for (int k = 0; k < call.count(); ++k) call.write("src", k, matrices[done + k]);
      EXPECT_EQ(call.run(controls), vokOk) << name << matrices[done];
      for (int k = 0; k < call.count(); ++k) inverses.push_back(call.read("dst", k));
    }
    return inverses;
  }
};

std::vector<Path> pathsOf(const std::string& type) {
  std::vector<Path> paths;
  for (const std::string& name : exportsMatching("Invert_.*_" + type + ".*")) {
    paths.push_back({name, layouts::strided});
    if (!name.ends_with("_P")) paths.push_back({name, layouts::packed});
  }
  return paths;
}

class InverseAccuracy : public testing::TestWithParam<MeasuredType> {};

INSTANTIATE_TEST_SUITE_P(Types, InverseAccuracy, testing::ValuesIn(measuredTypes),
                         [](const auto& test) { return test.param.name; });

TEST_P(InverseAccuracy, LUMeetsTheCriteriaEverywhereAndEachClosedFormUpToItsCondition) {
  const MeasuredType& type = GetParam();
  if (!hasExports("LUDecomp_.*")) GTEST_SKIP() << "LUDecomp was not built";
  const double u = unitRoundoff(type.elementSize());
  const auto measure = [&](const std::vector<Dense>& matrices, double, Controls controls,
                           const AddRatio& add) {
    const std::vector<ByLU> lu = byLU(matrices, type.elementSize(), controls);
    for (size_t k = 0; k < matrices.size(); ++k) {
      const Dense& a = matrices[k];
      add({"LUDecomp: the factor", 2}, a, lu[k].factorRatio);
      add({"LUBackSubst: a solve", 2}, a, lu[k].solveRatio);
      add({"LUBackSubst: the inverse", 2}, a, inverseRatio(a, lu[k].inverse, u));
    }
    for (const Path& path : pathsOf(type.name)) {
      const std::vector<Dense> inverses = path.inverses(matrices, controls);
      for (size_t k = 0; k < matrices.size(); ++k) {
        add(path.method(matrices[k].rows), matrices[k], inverseRatio(matrices[k], inverses[k], u));
      }
    }
  };
  std::cout << type.name << ":\n" << measureAccuracy(type, measure);
}

/// Nothing is scaled, so a minor may overflow although the inverse is in range.
TEST(InverseAccuracy, AMinorOutOfRangeGivesAnInfinityAndSuccess) {
  const std::pair<std::string, std::vector<double>> cases[] = {{"32f", {1e20, 1e20, 1e-25}},
                                                               {"64f", {1e200, 1e200, 1e-250}}};
  for (const auto& [type, diagonal] : cases) {
    for (const Path& path : pathsOf(type)) {
      for (int n = 3; n <= 6; ++n) {
        Call call(path.name, n, path.layout);
        call.write("src", identityStartingWith(n, diagonal));
        // The blocks of the contiguous 64f paths have a determinant out of range.
        if (type == "64f" && n > 4 && path.contiguous()) {
          EXPECT_EQ(call.run(), vokErrSingular) << path.name << n;
          continue;
        }
        ASSERT_EQ(call.run(), vokOk) << path.name << n;
        const Dense inverse = call.read("dst");
        EXPECT_NEAR(inverse(0, 0) * diagonal[0], 1, 1e-6) << path.name << n;
        EXPECT_EQ(inverse(2, 2), INFINITY) << path.name << n;
      }
    }
  }
}

}  // namespace
}  // namespace vokm::test
