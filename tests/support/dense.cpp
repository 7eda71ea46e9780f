#include "support/dense.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <stdexcept>

namespace vokm::test {

Dense::Dense(std::initializer_list<std::initializer_list<double>> list)
    : rows(list.size()), cols(list.begin()->size()) {
  for (const auto& row : list) at.insert(at.end(), row);
}

Dense Dense::row(const std::vector<double>& elements) {
  Dense m(1, elements.size());
  m.at = elements;
  return m;
}

Dense Dense::identity(int rows, int cols) {
  Dense m(rows, cols);
  for (int i = 0; i < std::min(rows, cols); ++i) m(i, i) = 1;
  return m;
}

Dense Dense::random(int rows, int cols, std::mt19937& generator) {
  Dense m(rows, cols);
  for (double& x : m.at) x = std::uniform_real_distribution(-1.0, 1.0)(generator);
  return m;
}

Dense Dense::transposed() const {
  Dense t(cols, rows);
  for (int i = 0; i < rows * cols; ++i) t(i % cols, i / cols) = at[i];
  return t;
}

double Dense::largestMagnitude() const {
  double largest = 0;
  for (const double x : at) {
    if (std::isnan(x)) return x;
    largest = std::max(largest, std::abs(x));
  }
  return largest;
}

Dense operator+(Dense a, const Dense& b) {
  if (a.rows != b.rows || a.cols != b.cols) throw std::invalid_argument("shapes differ");
  for (size_t i = 0; i < a.at.size(); ++i) a.at[i] += b.at[i];
  return a;
}

Dense operator-(const Dense& a, const Dense& b) { return a + -1 * b; }

Dense operator*(double scale, Dense a) {
  for (double& x : a.at) x *= scale;
  return a;
}

Dense operator*(const Dense& a, const Dense& b) {
  if (a.cols != b.rows) throw std::invalid_argument("inner sizes differ");
  Dense product(a.rows, b.cols);
  for (int i = 0; i < a.rows; ++i) {
    for (int j = 0; j < b.cols; ++j) {
      for (int k = 0; k < a.cols; ++k) product(i, j) += a(i, k) * b(k, j);
    }
  }
  return product;
}

bool operator==(const Dense& a, const Dense& b) {
  return a.rows == b.rows && std::ranges::equal(a.at, b.at, [](double x, double y) {
           return std::isnan(x) ? std::isnan(y) : x == y && std::signbit(x) == std::signbit(y);
         });
}

std::ostream& operator<<(std::ostream& out, const Dense& m) {
  for (size_t i = 0; i < m.at.size(); ++i) {
    out << (i % m.cols == 0 ? "\n  " : " ") << std::setprecision(17) << m.at[i];
  }
  return out;
}

void expectNear(const Dense& actual, const Dense& expected, double tolerance) {
  EXPECT_LE((actual - expected).largestMagnitude(), tolerance)
      << "actual:" << actual << "\nexpected:" << expected;
}

}  // namespace vokm::test
