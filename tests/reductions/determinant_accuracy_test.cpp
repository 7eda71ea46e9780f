// Det beside the product of the pivots of LUDecomp, on matrices of prescribed condition. Each
// method is held to the ratios that it meets, and the worst ratios are printed for
// docs/numerics.md:
//
//   vokm_tests --gtest_filter='*DeterminantAccuracy*'
#include <gtest/gtest.h>

#include <iostream>

#include "support/conditioned.h"
#include "support/square.h"

namespace vokm::test {
namespace {

Method methodOf(const MeasuredType& type, int n) {
  if (n < 3 || n > 6) return {"Det by elimination", 2};
  return {"Det by expansion", type.name == "32f" && n <= 4};
}

/// Every kernel of one type gives the same bits, so one contiguous array and one matrix by pointers
/// stand for them all.
std::vector<double> determinants(const std::string& name, const std::vector<Dense>& matrices,
                                 Controls controls) {
  Call call(name, Sizes(matrices[0].rows).with("count", matrices.size()));
  std::vector<double> values;
  for (size_t done = 0; done < matrices.size(); done += call.count()) {
    for (int k = 0; k < call.count(); ++k) call.write("src", k, matrices[done + k]);
    EXPECT_EQ(call.run(controls), vokOk) << name;
    for (int k = 0; k < call.count(); ++k) values.push_back(call.read("dst", k)(0, 0));
  }
  return values;
}

class DeterminantAccuracy : public testing::TestWithParam<MeasuredType> {};

INSTANTIATE_TEST_SUITE_P(Types, DeterminantAccuracy, testing::ValuesIn(measuredTypes),
                         [](const auto& test) { return test.param.name; });

TEST_P(DeterminantAccuracy, LUMeetsTheCriterionEverywhereAndEachMethodUpToItsCondition) {
  const MeasuredType& type = GetParam();
  if (!hasExports("LUDecomp_.*")) GTEST_SKIP() << "LUDecomp was not built";
  const double u = unitRoundoff(type.elementSize());
  const auto measure = [&](const std::vector<Dense>& matrices, double condition, Controls controls,
                           const AddRatio& add) {
    const auto addDeterminant = [&](const Method& method, const Dense& a, double d) {
      add(method, a, determinantRatio(a, d, condition, u));
    };
    const std::vector<ByLU> lu = byLU(matrices, type.elementSize(), controls);
    for (size_t k = 0; k < matrices.size(); ++k) {
      addDeterminant({"LUDecomp: the product of the pivots", 2}, matrices[k], lu[k].determinant);
    }
    for (const std::string& name : {"vokmDet_ma_" + type.name, "vokmDet_m_" + type.name + "_P"}) {
      const std::vector<double> values = determinants(name, matrices, controls);
      for (size_t k = 0; k < matrices.size(); ++k) {
        addDeterminant(methodOf(type, matrices[k].rows), matrices[k], values[k]);
      }
    }
  };
  std::cout << type.name << ":\n" << measureAccuracy(type, measure);
}

/// Nothing is scaled. The x87 unit holds the products of 64f elements in its wide exponent, but
/// those of 32f overflow although the determinant is in range.
TEST(DeterminantAccuracy, AProductOutOfRangeGivesANaNOr32fAnInfinity) {
  const std::vector<double> large = {1e20, 1e20, 1e-6, 1e-6}, wide = {1e200, 1e200, 1e-200, 1e-200};
  const std::tuple<std::string, Dense, double> cases[] = {
      {"32f", identityStartingWith(4, large), NAN},
      {"32f", identityStartingWith(7, large), INFINITY},
      {"64f", identityStartingWith(6, wide), 1}};
  for (const auto& [type, a, expected] : cases) {
    for (const std::string& name : exportsMatching("Det_.*_" + type + ".*")) {
      Call call(name, Sizes(a.rows).with("count", 5));
      call.write("src", a);
      ASSERT_EQ(call.run(), vokOk);
      for (int k = 0; k < call.count(); ++k) {
        EXPECT_EQ(call.read("dst", k), Dense(1, 1, expected)) << name << a;
      }
    }
  }
}

}  // namespace
}  // namespace vokm::test
