// A race of one operation against Eigen, on packed arrays of 256 objects of orders 3, 4 and 6.
//
// An operation is a struct with two functions that each process the `Count` objects of their
// operands:
//   template <class T, int Count> static VokResult ours(Arrays<T, Count> x);
//   template <class T, int N, int Count> static void eigen(Arrays<T, Count> x);
// where N is x.n or Eigen::Dynamic, and, if random sources will not do,
// `template <class T, int Count> static void prepare(Arrays<T, Count> x)`. The count is a
// constant, as in a program that calls for so many objects.
//
// One description serves both races: the native library's, timed by Google Benchmark, and the
// DLL's, timed in a 32-bit process by a loop of its own. Each process walks `forEachContestant`
// and gives its times to one `Table`.
#pragma once

#include <vokm.h>

#include <Eigen/Core>
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vokm::bench {

inline constexpr int count = 256;

/// Operands of `Count` objects, each with room for them as matrices of order n; vectors and scalars
/// use the front. Contestants take this by value, so that its fields stay in registers.
template <class T, int Count = count>
struct Arrays {
  static constexpr int elem = sizeof(T), count = Count;
  int n;
  T *a, *b, *dst, *buffer;
  int* indices;
  int row = n * elem;  // in bytes; also the stride between vectors
  int obj = n * row;
};

/// Matrix k of an operand of order n, for Eigen.
template <int N, class T>
auto matrix(T* operand, int n, int k) {
  if (N != Eigen::Dynamic) n = N;
  return Eigen::Map<Eigen::Matrix<T, N, N, Eigen::RowMajor>>(operand + k * n * n, n, n);
}

/// Vector k of an operand of length n, for Eigen.
template <int N, class T>
auto vector(T* operand, int n, int k) {
  if (N != Eigen::Dynamic) n = N;
  return Eigen::Map<Eigen::Matrix<T, N, 1>>(operand + k * n, n);
}

/// The one of two exports that works on T.
template <class T>
constexpr auto pick(auto for32f, auto for64f) {
  return std::get<sizeof(T) == 8>(std::pair(for32f, for64f));
}

/// One operation at one order and type, as `race` records it.
template <class T>
struct Case {
  std::string name;  // "family/operation/32f/3"
  int n;
  void (*prepare)(Arrays<T>);  // or null
  VokResult (*ours)(Arrays<T>);
  void (*dynamicEigen)(Arrays<T>);
  void (*fixedEigen)(Arrays<T>);
};

template <class T>
std::vector<Case<T>>& cases() {
  static std::vector<Case<T>> all;
  return all;
}

/// For a variable at namespace scope. The name is "family/operation"; the table gives a geometric
/// mean for each of the two.
template <class Operation>
bool race(const std::string& name) {
  const auto add = [&]<class T, int N>() {
    void (*prepare)(Arrays<T>) = nullptr;
    if constexpr (requires(Arrays<T> x) { Operation::prepare(x); }) {
      prepare = &Operation::template prepare<T>;
    }
    cases<T>().push_back({name + (sizeof(T) == 4 ? "/32f/" : "/64f/") + std::to_string(N), N,
                          prepare, &Operation::template ours<T>,
                          &Operation::template eigen<T, Eigen::Dynamic>,
                          &Operation::template eigen<T, N>});
  };
  [&]<int... N>(std::integer_sequence<int, N...>) {
    (add.template operator()<float, N>(), ...);
    (add.template operator()<double, N>(), ...);
  }
  (std::integer_sequence<int, 3, 4, 6>{});
  return true;
}

/// The operands of a case, filled and prepared. They start at different offsets within a page, as
/// unrelated arrays would.
template <class T>
class Operands {
 public:
  explicit Operands(const Case<T>& c);
  Arrays<T> arrays() const { return arrays_; }
  /// Whether the library's call succeeds on them: a race of a failing call means nothing.
  bool ours() const { return ours_; }

 private:
  std::vector<T> elements_;
  std::vector<int> indices_;
  Arrays<T> arrays_;
  bool ours_;
};

/// The contestants, as they appear at the end of a benchmark's name.
inline const std::string ours = "vokm", dynamicEigen = "dynamic", fixedEigen = "fixed";

/// Calls f(name, case, run) for each contestant of each case, where run(arrays) processes all the
/// objects once and the name is the case's followed by "/" and the contestant's.
template <class F>
void forEachContestant(F f) {
  const auto each = [&](const auto& all) {
    for (const auto& c : all) {
      f(c.name + "/" + ours, c, c.ours);
      f(c.name + "/" + dynamicEigen, c, c.dynamicEigen);
      f(c.name + "/" + fixedEigen, c, c.fixedEigen);
    }
  };
  each(cases<float>());
  each(cases<double>());
}

/// A line on standard error that says how far a race has come and which contestant it timed last.
/// On a terminal it is rewritten in place, at most ten times a second, and cleared at the end;
/// elsewhere, as in a log, a line is printed at each tenth of the way.
class Progress {
 public:
  /// `repetitions` is the count of all the repetitions of all the contestants.
  Progress(std::string race, long repetitions);
  /// So many more repetitions are done (fewer, if negative), the last of them of `contestant`.
  void add(long repetitions, const std::string& contestant);
  /// Takes the line off a terminal, before other output.
  void clear();

 private:
  std::string race_;
  long total_, done_ = 0;
  int tenthsPrinted_ = 0;
  bool onTerminal_;
  std::chrono::steady_clock::time_point lastShown_;  // on a terminal
};

/// How many times as fast as Eigen the library is, case by case and in geometric means.
class Table {
 public:
  /// Keeps the best time of each contestant: other work on the machine only ever adds time.
  void add(const std::string& name, double nanosecondsPerObject);
  void print() const;

 private:
  std::map<std::string, std::map<std::string, double>> times_;  // by case, then by contestant
};

}  // namespace vokm::bench
