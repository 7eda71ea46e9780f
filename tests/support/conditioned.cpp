#include "support/conditioned.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <vector>

#include "support/square.h"

namespace vokm::test {
namespace {

using Wide = long double;
using WideMatrix = std::vector<std::vector<Wide>>;

WideMatrix widened(const Dense& m) {
  WideMatrix w(m.rows, std::vector<Wide>(m.cols));
  for (int i = 0; i < m.rows; ++i) {
    for (int j = 0; j < m.cols; ++j) w[i][j] = m(i, j);
  }
  return w;
}

WideMatrix times(const WideMatrix& a, const WideMatrix& b) {
  WideMatrix product(a.size(), std::vector<Wide>(b[0].size()));
  for (size_t i = 0; i < a.size(); ++i) {
    for (size_t j = 0; j < b[0].size(); ++j) {
      for (size_t k = 0; k < b.size(); ++k) product[i][j] += a[i][k] * b[k][j];
    }
  }
  return product;
}

Wide oneNorm(const WideMatrix& m) {
  Wide largest = 0;
  for (size_t j = 0; j < m[0].size(); ++j) {
    Wide sum = 0;
    for (const auto& row : m) sum += std::abs(row[j]);
    largest = std::max(largest, sum);
  }
  return largest;
}

/// The product of n reflectors I - 2 v v' / v'v, each v the column of a random matrix.
WideMatrix randomOrthogonal(int n, std::mt19937& generator) {
  const Dense vectors = portableRandom(n, generator);
  WideMatrix q = widened(Dense::identity(n, n));
  for (int k = 0; k < n; ++k) {
    Wide length = 0;
    for (int i = 0; i < n; ++i) length += Wide(vectors(i, k)) * vectors(i, k);
    for (auto& row : q) {
      Wide along = 0;
      for (int i = 0; i < n; ++i) along += row[i] * vectors(i, k);
      for (int i = 0; i < n; ++i) row[i] -= 2 * along / length * vectors(i, k);
    }
  }
  return q;
}

/// By elimination with partial pivoting.
Wide wideDeterminant(WideMatrix a) {
  const size_t n = a.size();
  Wide product = 1;
  for (size_t k = 0; k < n; ++k) {
    const auto pivot = std::max_element(a.begin() + k, a.end(), [&](const auto& x, const auto& y) {
      return std::abs(x[k]) < std::abs(y[k]);
    });
    if (pivot != a.begin() + k) std::swap(*pivot, a[k]), product = -product;
    product *= a[k][k];
    for (size_t r = k + 1; r < n; ++r) {
      const Wide factor = a[r][k] / a[k][k];
      for (size_t c = k; c < n; ++c) a[r][c] -= factor * a[k][c];
    }
  }
  return product;
}

/// Rounded as the type of this many bytes rounds.
double rounded(Wide x, int elementSize) { return elementSize == 4 ? float(x) : double(x); }

}  // namespace

double oneNorm(const Dense& m) { return double(oneNorm(widened(m))); }

int matricesPerCase() {
  const char* const given = std::getenv("VOKM_ACCURACY_MATRICES");
  return given ? std::atoi(given) : 50;
}

Dense withCondition(int n, double condition, int elementSize, std::mt19937& generator) {
  WideMatrix u = randomOrthogonal(n, generator);
  const WideMatrix v = randomOrthogonal(n, generator);
  for (int j = 0; j < n; ++j) {
    const Wide sigma = n == 1 ? 1 : std::pow(Wide(condition), Wide(0.5) - Wide(j) / (n - 1));
    for (auto& row : u) row[j] *= sigma;
  }
  Dense a(n, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      Wide sum = 0;
      for (int k = 0; k < n; ++k) sum += u[i][k] * v[j][k];
      a(i, j) = rounded(sum, elementSize);
    }
  }
  return a;
}

double inverseRatio(const Dense& a, const Dense& x, double u) {
  WideMatrix residual = times(widened(a), widened(x));
  for (int i = 0; i < a.rows; ++i) residual[i][i] -= 1;
  return double(oneNorm(residual) / (a.rows * oneNorm(widened(a)) * oneNorm(widened(x)) * u));
}

double solveRatio(const Dense& a, const Dense& x, const Dense& b, double u) {
  WideMatrix residual = times(widened(a), widened(x));
  for (int i = 0; i < a.rows; ++i) residual[i][0] -= b(i, 0);
  return double(oneNorm(residual) / (a.rows * oneNorm(widened(a)) * oneNorm(widened(x)) * u));
}

double determinantRatio(const Dense& a, double d, double condition, double u) {
  const Wide exact = wideDeterminant(widened(a));
  return double(std::abs(d - exact) / (a.rows * condition * u * std::abs(exact)));
}

std::vector<ByLU> byLU(const std::vector<Dense>& matrices, int elementSize, Controls controls) {
  const int n = matrices[0].rows, count = matrices.size(), systems = n + 1;
  const std::string type = elementSize == 4 ? "32f" : "64f";
  Call decompose("vokmLUDecomp_ma_" + type, Sizes(n).with("count", count));
  for (int k = 0; k < count; ++k) decompose.write("src", k, matrices[k]);
  EXPECT_EQ(decompose.run(controls), vokOk);

  // For each matrix the columns of the identity, and then the random vector that the call starts
  // with.
  Call solve("vokmLUBackSubst_mava_" + type, Sizes(n).with("count", count * systems));
  for (int k = 0; k < count * systems; ++k) {
    solve.write("src1", k, decompose.read("dst", k / systems));
    solve.write("rowIndex", k, decompose.read("rowIndex", k / systems));
    if (k % systems < n) {
      Dense column(1, n);
      column(0, k % systems) = 1;
      solve.write("src2", k, column);
    }
  }
  EXPECT_EQ(solve.run(controls), vokOk);

  const double u = unitRoundoff(elementSize);
  std::vector<ByLU> results;
  for (int m = 0; m < count; ++m) {
    const Dense& a = matrices[m];
    const Dense factor = decompose.read("dst", m), rowIndex = decompose.read("rowIndex", m);
    // Row rowIndex[i] of A is row i of L U.
    WideMatrix lower = widened(Dense::identity(n, n)), upper = widened(Dense(n, n));
    double determinant = 1;
    std::vector<int> rows(n);
    for (int i = 0; i < n; ++i) {
      rows[i] = int(rowIndex(0, i));
      for (int j = 0; j < n; ++j) (j < i ? lower : upper)[i][j] = factor(rows[i], j);
      determinant = rounded(determinant * factor(rows[i], i), elementSize);
      for (int j = 0; j < i; ++j) determinant = rows[j] > rows[i] ? -determinant : determinant;
    }
    WideMatrix residual = times(lower, upper);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) residual[i][j] -= a(rows[i], j);
    }
    Dense inverse(n, n);
    for (int k = 0; k < n; ++k) {
      for (int i = 0; i < n; ++i) inverse(i, k) = solve.read("dst", m * systems + k)(0, i);
    }
    const int last = m * systems + n;
    results.push_back({
        .factorRatio = double(oneNorm(residual) / (n * oneNorm(widened(a)) * u)),
        .solveRatio = solveRatio(a, solve.read("dst", last).transposed(),
                                 solve.read("src2", last).transposed(), u),
        .inverse = inverse,
        .determinant = determinant,
    });
  }
  return results;
}

void WorstRatios::add(const std::string& row, int condition, double ratio) {
  auto [place, added] = rows_.try_emplace(row);
  if (added) place->second.fill(0);
  double& worst = place->second.at(condition);
  if (!(ratio <= worst)) worst = std::isnan(worst) ? worst : ratio;
}

std::ostream& operator<<(std::ostream& out, const WorstRatios& table) {
  out << std::setprecision(3) << std::setw(48) << std::left << "worst ratio, at condition"
      << std::right;
  for (const double condition : table.conditions_) out << std::setw(10) << condition;
  for (const auto& [row, worst] : table.rows_) {
    out << '\n' << std::setw(48) << std::left << row << std::right;
    for (const double ratio : worst) out << std::setw(10) << ratio;
  }
  return out << '\n';
}

WorstRatios measureAccuracy(
    const MeasuredType& type,
    const std::function<void(const std::vector<Dense>& matrices, double condition,
                             Controls controls, const AddRatio& add)>& measure) {
  WorstRatios table(type.conditions);
  for (const int precision : {53, 64}) {
    for (int n = 2; n <= 8; ++n) {
      const std::string suffix =
          ", order " + std::to_string(n) + ", x87 " + std::to_string(precision);
      for (int c = 0; c < 3; ++c) {
        std::mt19937 generator(10 * n + c);
        std::vector<Dense> matrices;
        for (int k = 0; k < matricesPerCase(); ++k) {
          matrices.push_back(withCondition(n, type.conditions[c], type.elementSize(), generator));
        }
        const AddRatio add = [&](const Method& method, const Dense& a, double ratio) {
          table.add(method.label + suffix, c, ratio);
          EXPECT_TRUE(c > method.accurateUpTo || ratio < 30) << method.label << ": " << ratio << a;
        };
        measure(matrices, type.conditions[c], {.x87Precision = precision}, add);
      }
    }
  }
  return table;
}

}  // namespace vokm::test
