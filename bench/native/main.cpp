// Races the native library against Eigen, timed by Google Benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

#include "race.h"

namespace vokm::bench {
namespace {

std::unique_ptr<Progress> progress;

class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool failed = false;

  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      if (run.error_occurred) {
        progress->clear();
        std::fprintf(stderr, "%s: %s\n", name.c_str(), run.error_message.c_str());
        failed = true;
      } else if (run.run_type == Run::RT_Iteration) {
        table_.add(name, run.GetAdjustedCPUTime() / count);
      }
    }
  }

  void Finalize() override {
    progress->clear();
    table_.print();
  }

 private:
  Table table_;
};

/// The runs of one contestant at its latest count of iterations. Google Benchmark grows the count
/// in the first repetition until a run lasts long enough, and makes every later repetition one run
/// at that count; so these runs are the repetitions done, once the count has settled.
struct Repetitions {
  benchmark::IterationCount iterations = 0;
  long done = 0;
};

void registerRaces() {
  forEachContestant([](const std::string& name, const auto& c, auto* run) {
    const auto repetitions = std::make_shared<Repetitions>();
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
      const Operands operands(c);
      const auto x = operands.arrays();
      if (!operands.ours()) state.SkipWithError("the call failed");
      for (auto _ : state) {
        run(x);
        benchmark::ClobberMemory();
      }
      long more = 1;
      if (state.max_iterations != repetitions->iterations) {
        more -= repetitions->done;  // the runs that grew the count were no repetitions
        *repetitions = {state.max_iterations, 0};
      }
      ++repetitions->done;
      progress->add(more, name);
    });
  });
}

/// The repetitions of each contestant, as Google Benchmark reads its flags: the last one counts.
long repetitionsOfEach(const std::vector<char*>& arguments) {
  long each = 1;
  const std::string flag = "--benchmark_repetitions=";
  for (const std::string argument : arguments) {
    if (argument.starts_with(flag)) each = std::strtol(argument.c_str() + flag.size(), nullptr, 10);
  }
  return each;
}

/// The contestants that Google Benchmark's filter chooses, once it has read its flags.
long contestantsChosen() {
  const std::string filter = benchmark::GetBenchmarkFilter();
  const std::string pattern = filter.empty() || filter == "all" ? "." : filter;
  const bool negative = pattern.starts_with('-');  // "-REGEX" chooses those that it does not match
  const std::regex chosen(pattern.substr(negative), std::regex::extended);
  long contestants = 0;
  forEachContestant([&](const std::string& name, const auto&, auto*) {
    contestants += std::regex_search(name, chosen) != negative;
  });
  return contestants;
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
  const long each = vokm::bench::repetitionsOfEach(arguments);
  int argumentCount = arguments.size();
  benchmark::Initialize(&argumentCount, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data())) return 1;

  vokm::bench::registerRaces();
  std::printf("The native x86-64 library against Eigen\n");
  std::fflush(stdout);
  vokm::bench::progress = std::make_unique<vokm::bench::Progress>(
      "native race", each * vokm::bench::contestantsChosen());
  vokm::bench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return reporter.failed;
}
