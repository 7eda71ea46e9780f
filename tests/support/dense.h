// Plain matrices for stating what a call should give. They share nothing with the library.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <random>
#include <vector>

namespace vokm::test {

/// A vector is one row, and a scalar is 1 x 1. `double` holds an element of either type exactly.
struct Dense {
  Dense(int rows, int cols, double value = 0) : rows(rows), cols(cols), at(rows * cols, value) {}
  Dense(std::initializer_list<std::initializer_list<double>> list);

  /// One row of these elements.
  static Dense row(const std::vector<double>& elements);
  static Dense identity(int rows, int cols);
  /// Elements between -1 and 1.
  static Dense random(int rows, int cols, std::mt19937& generator);

  double& operator()(int r, int c) { return at.at(r * cols + c); }
  double operator()(int r, int c) const { return at.at(r * cols + c); }
  Dense transposed() const;
  /// NaN if any element is.
  double largestMagnitude() const;

  int rows, cols;
  std::vector<double> at;  // row by row
};

Dense operator+(Dense a, const Dense& b);
Dense operator-(const Dense& a, const Dense& b);
Dense operator*(double scale, Dense a);
Dense operator*(const Dense& a, const Dense& b);

/// Equal bits, so +0 is not -0; but any NaN equals any other.
bool operator==(const Dense& a, const Dense& b);
std::ostream& operator<<(std::ostream& out, const Dense& m);

/// Expects equal shapes, and no element further than `tolerance` from its counterpart.
void expectNear(const Dense& actual, const Dense& expected, double tolerance);

}  // namespace vokm::test
