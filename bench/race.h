// Races of the library against Eigen, of two kinds (`Race`): on packed arrays of 256 objects, and
// of single calls, one object a call; each at the orders 3, 4 and 6.
//
// An operation is a struct of functions that each process the `Count` objects of their operands:
//   template <class T, int Count> static VokResult ours(Arrays<T, Count> x);  // the array export
//   template <class T, int N, int Count> static void eigen(Arrays<T, Count> x);
// where N is x.n or Eigen::Dynamic, and, where it has them:
//   template <class T> static VokResult single(Arrays<T, 1> x);  // the form for one object
//   template <class T, int Count> static void prepare(Arrays<T, Count> x);  // for other sources
//   using OrdersOfCalls = Orders<2, 3, 4, 6>;  // the orders of single calls, if not 3, 4 and 6
// The count is a constant, as in a program that calls for so many objects or for one.
//
// tables/TABLE.h describes the operations of a table of api/ and, in `races<race>()`, adds them to
// a race; the build compiles each race of each table in a unit of its own. One description serves
// both programs: the native library's, timed by Google Benchmark, and the DLL's, timed in a 32-bit
// process by a loop of its own. Each walks `forEachContestant` of each race and gives its times to
// one `Table` for that race.
#pragma once

#include <vokm.h>

#include <Eigen/Core>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vokm::bench {

/// The two kinds of race. A run of a contestant is one call of its function, through a pointer:
/// none is inlined into the loop that times it, so that a call to Eigen at fixed sizes lies behind
/// a function of its own, as a program's own wrapper would.
enum class Race {
  /// On packed arrays of `count` objects, which each run processes in one call.
  arrays,
  /// Of single calls: the forms for one object, and the array exports at a count of 1. The runs
  /// take the `inputs` objects in turn, as a program's calls would, so that its branches and caches
  /// see varied data rather than one object. What Eigen's contestants make once a call, as their
  /// decompositions and solvers, they make for every object here: at run-time sizes, with an
  /// allocation.
  calls,
};

inline constexpr int count = 256;  // the objects of an array race
inline constexpr int inputs = 64;  // the objects that the runs of a race of calls take in turn

/// The objects that one run of a race processes, which its times are divided by.
constexpr int objectsPerRun(Race race) { return race == Race::arrays ? count : 1; }
/// The objects of the operands of a race.
constexpr int objectsOf(Race race) { return race == Race::arrays ? count : inputs; }

/// "arrays" or "single calls", as the progress lines name a race.
std::string nameOf(Race race);
/// What a race times, as the title over its table says it.
std::string describe(Race race);

/// How a race times each contestant: the best of `repetitions`, each a run repeated until it has
/// lasted `minTime`, or else `runs` times.
struct Timing {
  int repetitions;
  double minTime;  // seconds, or 0
  long runs;       // where minTime is 0
};

/// The flags that change the timing of every race alike, where they are given.
struct TimingFlags {
  std::optional<double> minTime;   // --benchmark_min_time=SECONDS, in place of a set count of runs
  std::optional<int> repetitions;  // --benchmark_repetitions=N
  /// What `read` made of an argument.
  enum class Read { other, taken, invalid };
  /// Takes `argument` if it is one of these flags with a valid value; the last one counts.
  Read read(const std::string& argument);
};

/// The timing of a race, its own where no flag changes it: for arrays the best of 30 repetitions
/// of at least 4 ms, for calls the best of 9 runs of 10^5 calls.
Timing timing(Race race, const TimingFlags& flags);

/// Operands of `Count` objects, each with room for them as matrices of order n; vectors and scalars
/// use the front. Contestants take this by value, so that its fields stay in registers.
template <class T, int Count>
struct Arrays {
  static constexpr int elem = sizeof(T), count = Count;
  int n;
  T *a, *b, *dst, *buffer;
  int* indices;
  int row = n * elem;  // in bytes; also the stride between vectors
  int obj = n * row;

  /// Object k of every operand alone: each pointer moves by k matrices of order n (indices by k
  /// rows of n), whatever its operand holds, so that no two objects share an element.
  Arrays<T, 1> alone(int k) const {
    const int matrices = k * n * n;
    return {n, a + matrices, b + matrices, dst + matrices, buffer + matrices, indices + k * n};
  }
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

/// One export at one order and type in one race, as `add` records it.
template <class T, Race race>
struct Case {
  using Run = Arrays<T, objectsPerRun(race)>;
  using All = Arrays<T, objectsOf(race)>;  // as `prepare` takes them
  std::string name;                        // "family/operation/32f/3"
  int n;
  void (*prepare)(All);  // or null
  VokResult (*ours)(Run);
  void (*dynamicEigen)(Run);
  void (*fixedEigen)(Run);
};

template <class T, Race race>
std::vector<Case<T, race>>& cases() {
  static std::vector<Case<T, race>> all;
  return all;
}

template <int... N>
using Orders = std::integer_sequence<int, N...>;

/// The orders at which a race races an operation.
template <class Operation, Race race>
constexpr auto ordersOf() {
  if constexpr (race == Race::calls && requires { typename Operation::OrdersOfCalls; }) {
    return typename Operation::OrdersOfCalls{};
  } else {
    return Orders<3, 4, 6>{};
  }
}

/// Which export of an operation a case races.
enum class Export { array, single };

/// Records the cases of one export in one race, at the orders given and in both types.
template <class Operation, Race race, Export form, int... N>
void addCases(const std::string& name, Orders<N...>) {
  const auto add = [&]<class T, int M>() {
    using C = Case<T, race>;
    decltype(C::prepare) prepare = nullptr;
    if constexpr (requires(typename C::All x) { Operation::prepare(x); }) {
      prepare = &Operation::template prepare<T>;
    }
    decltype(C::ours) ours;
    if constexpr (form == Export::single) {
      ours = &Operation::template single<T>;
    } else {
      ours = &Operation::template ours<T>;
    }
    cases<T, race>().push_back({name + (sizeof(T) == 4 ? "/32f/" : "/64f/") + std::to_string(M), M,
                                prepare, ours, &Operation::template eigen<T, Eigen::Dynamic>,
                                &Operation::template eigen<T, M>});
  };
  (add.template operator()<float, N>(), ...);
  (add.template operator()<double, N>(), ...);
}

template <class Operation>
concept HasSingleForm = requires(Arrays<float, 1> x) {
  Operation::single(x);
};

/// Records an operation in one race, as each table's `races<race>()` does for each of its own. The
/// name is "family/operation" of the array export, which both races race; the table of each race
/// gives a geometric mean for each family and operation.
template <class Operation, Race race>
void add(const std::string& name) {
  static_assert(!HasSingleForm<Operation>, "an operation with a form for one object names it");
  addCases<Operation, race, Export::array>(name, ordersOf<Operation, race>());
}

/// As above, for an operation with a form for one object, `single` ("Mul_mm"), which the race of
/// calls races in the same family as the array export.
template <class Operation, Race race>
void add(const std::string& name, const std::string& single) {
  static_assert(HasSingleForm<Operation>, "an operation without a form for one object");
  addCases<Operation, race, Export::array>(name, ordersOf<Operation, race>());
  if constexpr (race == Race::calls) {
    const std::string family = name.substr(0, name.find('/') + 1);
    addCases<Operation, race, Export::single>(family + single, ordersOf<Operation, race>());
  }
}

/// The operands of a case, filled and prepared: `count` objects for an array race, and `inputs`
/// for a race of calls. They start at different offsets within a page, as unrelated arrays would.
template <class T, Race race>
class Operands {
 public:
  using Run = typename Case<T, race>::Run;

  explicit Operands(const Case<T, race>& c);
  /// The arguments of the runs, to be taken in turn: in an array race the whole arrays, in a race
  /// of calls each object alone.
  const std::vector<Run>& runs() const { return runs_; }
  /// Whether the library's call succeeds on every run: a race of a failing call means nothing.
  bool ours() const { return ours_; }

 private:
  std::vector<T> elements_;
  std::vector<int> indices_;
  std::vector<Run> runs_;
  bool ours_ = true;
};

/// The contestants, as they appear at the end of a benchmark's name.
inline const std::string ours = "vokm", dynamicEigen = "dynamic", fixedEigen = "fixed";

/// Calls f(name, case, run) for each contestant of each case of a race, where run(arguments) is
/// one run and the name is the case's followed by "/" and the contestant's.
template <Race race, class F>
void forEachContestant(F f) {
  const auto each = [&](const auto& all) {
    for (const auto& c : all) {
      f(c.name + "/" + ours, c, c.ours);
      f(c.name + "/" + dynamicEigen, c, c.dynamicEigen);
      f(c.name + "/" + fixedEigen, c, c.fixedEigen);
    }
  };
  each(cases<float, race>());
  each(cases<double, race>());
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

/// How many times as fast as Eigen the library is in a race, case by case and in geometric means.
class Table {
 public:
  explicit Table(Race race) : race_(race) {}
  /// Keeps the best time of each contestant: other work on the machine only ever adds time.
  void add(const std::string& name, double nanosecondsPerObject);
  void print() const;

 private:
  Race race_;
  std::map<std::string, std::map<std::string, double>> times_;  // by case, then by contestant
};

}  // namespace vokm::bench
