// A race of one operation against Eigen, on packed arrays of 256 objects of orders 3, 4 and 6.
//
// An operation is a struct with two functions that each process all the objects:
//   template <class T> static VokResult ours(Arrays<T> x);
//   template <class T, int N> static void eigen(Arrays<T> x);  // N is x.n or Eigen::Dynamic
// and, if random sources will not do, `template <class T> static void prepare(Arrays<T> x)`.
#pragma once

#include <benchmark/benchmark.h>
#include <vokm.h>

#include <Eigen/Core>
#include <random>
#include <string>
#include <vector>

namespace vokm::bench {

inline constexpr int count = 256;

/// The operands, each with room for `count` matrices of order n; vectors and scalars use the front.
/// Contestants take this by value, so that its fields stay in registers.
template <class T>
struct Arrays {
  static constexpr int elem = sizeof(T);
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

/// The contestants, as they appear at the end of a benchmark's name.
inline const std::string ours = "vokm", dynamicEigen = "dynamic", fixedEigen = "fixed";

template <class Operation, class T, int N>
void addCase(const std::string& operationName) {
  const std::string name = operationName + (sizeof(T) == 4 ? "/32f/" : "/64f/") + std::to_string(N);
  const auto add = [&](const std::string& contestant, auto* run) {
    benchmark::RegisterBenchmark((name + "/" + contestant).c_str(), [=](benchmark::State& state) {
      int n = N;
      benchmark::DoNotOptimize(n);
      // The operands start at different offsets within a page, as unrelated arrays would.
      const int room = count * n * n + 64;
      std::vector<T> elements(4 * room);
      std::vector<int> indices(count * n);
      std::mt19937 generator;
      for (T& element : elements) element = std::uniform_real_distribution<T>(-1, 1)(generator);
      T* const first = elements.data();
      const Arrays<T> x{n, first, first + room, first + 2 * room, first + 3 * room, indices.data()};
      if constexpr (requires { Operation::prepare(x); }) Operation::prepare(x);
      if (Operation::ours(x) != vokOk) state.SkipWithError("the call failed");
      for (auto _ : state) {
        run(x);
        benchmark::ClobberMemory();
      }
    });
  };
  add(ours, &Operation::template ours<T>);
  add(dynamicEigen, &Operation::template eigen<T, Eigen::Dynamic>);
  add(fixedEigen, &Operation::template eigen<T, N>);
}

/// For a variable at namespace scope. The name is "family/operation"; the report gives a geometric
/// mean for each of the two.
template <class Operation>
bool race(const std::string& name) {
  [&]<int... N>(std::integer_sequence<int, N...>) {
    (addCase<Operation, float, N>(name), ...);
    (addCase<Operation, double, N>(name), ...);
  }
  (std::integer_sequence<int, 3, 4, 6>{});
  return true;
}

}  // namespace vokm::bench
