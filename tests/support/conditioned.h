// Matrices of a prescribed condition number, and the scaled residuals by which LAPACK accepts an
// inverse, a factor or a solve: below 30 is accurate. Residuals are formed in long double, whose
// rounding is 2^11 times finer than that of 64f, so they measure the result and not themselves.
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/call.h"

namespace vokm::test {

/// The unit roundoff of the type whose elements have this size: 2^-24 or 2^-53.
inline double unitRoundoff(int elementSize) { return elementSize == 4 ? 0x1p-24 : 0x1p-53; }

double oneNorm(const Dense& m);

/// How many matrices a measure of accuracy draws for one order and condition: 50, or the number
/// in the environment variable VOKM_ACCURACY_MATRICES, for figures that rest on more.
int matricesPerCase();

/// U D V^T with random orthogonal U and V, and singular values from sqrt(condition) down to
/// 1 / sqrt(condition) in equal ratios. Its condition number in the 2-norm is `condition` and its
/// determinant 1 or -1, so no absolute threshold refuses it. The elements are rounded to the type
/// of `elementSize` bytes, and every platform draws them alike.
Dense withCondition(int n, double condition, int elementSize, std::mt19937& generator);

/// ||I - A X||_1 / (n ||A||_1 ||X||_1 u).
double inverseRatio(const Dense& a, const Dense& x, double u);
/// ||b - A x||_1 / (n ||A||_1 ||x||_1 u), for column vectors.
double solveRatio(const Dense& a, const Dense& x, const Dense& b, double u);
/// |d - det A| / (n condition u |det A|), with det A by an elimination in long double. A
/// backward-stable method keeps it below about 1: the relative condition number of the
/// determinant is at most n times that of A.
double determinantRatio(const Dense& a, double d, double condition, double u);

/// What LUDecomp and LUBackSubst give for A, on contiguous arrays: the ratios of the factor and of
/// a solve for a random right-hand side, the inverse column by column, and the product of the
/// pivots with the sign of the permutation, in the element type.
struct ByLU {
  double factorRatio, solveRatio;
  Dense inverse;
  double determinant;
};
std::vector<ByLU> byLU(const std::vector<Dense>& matrices, int elementSize, Controls controls);

/// The worst ratio of each row at each of three condition numbers. A NaN is worst of all.
class WorstRatios {
 public:
  explicit WorstRatios(std::array<double, 3> conditions) : conditions_(conditions) {}

  void add(const std::string& row, int condition, double ratio);

 private:
  friend std::ostream& operator<<(std::ostream& out, const WorstRatios& table);

  std::array<double, 3> conditions_;
  std::map<std::string, std::array<double, 3>> rows_;
};

/// An element type, and the three conditions at which it is measured. 64f goes up to about
/// 0.2 / epsilon. 32f cannot hold a condition of 1e8 in any meaningful way, so its conditions are
/// the same places between 1 and 1 / epsilon: about epsilon^-0.2, epsilon^-0.5 and 0.1 / epsilon.
struct MeasuredType {
  std::string name;
  std::array<double, 3> conditions;
  int elementSize() const { return name == "32f" ? 4 : 8; }
};

inline const MeasuredType measuredTypes[] = {{"32f", {3e1, 3e3, 1e6}}, {"64f", {1e3, 1e8, 1e15}}};

/// A method, and the index of the last condition up to which each of its ratios stays below 30
/// (-1 for none).
struct Method {
  std::string label;
  int accurateUpTo;
};

/// Keeps the ratio of a method for matrix A, and expects it below 30 where the method promises so.
using AddRatio = std::function<void(const Method& method, const Dense& a, double ratio)>;

/// Draws matricesPerCase() matrices of each order from 2 to 8 at each condition, and hands them to
/// `measure` at x87 precision 53 and 64. Returns the worst ratios by method, order and precision.
WorstRatios measureAccuracy(
    const MeasuredType& type,
    const std::function<void(const std::vector<Dense>& matrices, double condition,
                             Controls controls, const AddRatio& add)>& measure);

}  // namespace vokm::test
