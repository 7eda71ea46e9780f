// Races the native library against Eigen, timed by Google Benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "race.h"

namespace vokm::bench {
namespace {

class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool failed = false;

  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      if (run.error_occurred) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), run.error_message.c_str());
        failed = true;
      } else if (run.run_type == Run::RT_Iteration) {
        table_.add(name, run.GetAdjustedCPUTime() / count);
      }
    }
  }

  void Finalize() override { table_.print(); }

 private:
  Table table_;
};

void registerRaces() {
  forEachContestant([](const std::string& name, const auto& c, auto* run) {
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
      const Operands operands(c);
      const auto x = operands.arrays();
      if (!operands.ours()) state.SkipWithError("the call failed");
      for (auto _ : state) {
        run(x);
        benchmark::ClobberMemory();
      }
    });
  });
}

}  // namespace
}  // namespace vokm::bench

int main(int argc, char** argv) {
  // As a Windows thread starts: 53 bits of x87 precision, rounding to nearest.
  const uint16_t x87Controls = 0x027F;
  asm volatile("fldcw %0" : : "m"(x87Controls));

  // Many short repetitions in random order give each contestant its share of the quiet moments.
  char time[] = "--benchmark_min_time=0.004", repetitions[] = "--benchmark_repetitions=30",
       order[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> arguments = {argv[0], time, repetitions, order};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int argumentCount = arguments.size();
  benchmark::Initialize(&argumentCount, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data())) return 1;

  vokm::bench::registerRaces();
  std::printf("The native x86-64 library against Eigen\n");
  vokm::bench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return reporter.failed;
}
